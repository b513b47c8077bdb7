/*
 * Routes every message box and open-file dialog through process-wide queues. A queued answer or
 * file name is returned at once in place of the modal dialog, oldest first. Each message text is
 * recorded, whether it was shown or answered, until TakeShownTexts or Reset takes it. The queues
 * are function-local statics, so they exist from first use and all callers share them.
 */
#include "ui/MessageBox.h"

#include <QFileDialog>

#include <deque>

#include "base/PrintableText.h"

namespace vantrel {

namespace {

std::deque<TMessageBox::Button>& QueuedAnswers() {
    static std::deque<TMessageBox::Button> answers;
    return answers;
}

QStringList& ShownTexts() {
    static QStringList texts;
    return texts;
}

std::deque<QString>& QueuedFileNames() {
    static std::deque<QString> names;
    return names;
}

}  // namespace

TMessageBox::Button TMessageBox::Information(QWidget* parent, const QString& text,
                                             QMessageBox::StandardButtons buttons) {
    return Show(parent, QMessageBox::Information, text, buttons);
}

TMessageBox::Button TMessageBox::Error(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons) {
    return Show(parent, QMessageBox::Critical, text, buttons);
}

TMessageBox::Button TMessageBox::Question(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons) {
    return Show(parent, QMessageBox::Question, text, buttons);
}

void TMessageBox::SetNextAnswer(Button answer) { QueuedAnswers().push_back(answer); }

QStringList TMessageBox::TakeShownTexts() {
    QStringList texts;
    // Swapping hands over the recorded texts and leaves the store empty in one step.
    texts.swap(ShownTexts());
    return texts;
}

// Clears only the message queues; queued file names stay until TFileDialog::Reset.
void TMessageBox::Reset() {
    QueuedAnswers().clear();
    ShownTexts().clear();
}

TMessageBox::Button TMessageBox::Show(QWidget* parent, QMessageBox::Icon icon, const QString& message,
                                      QMessageBox::StandardButtons buttons) {
    // Whoever built the message, a file name's control characters are shown as escapes.
    const QString text = QString::fromStdString(PrintableMessage(message.toStdString()));
    // The text is recorded before the queue is consulted, so boxes answered in advance appear in
    // the record too.
    ShownTexts().append(text);
    if (!QueuedAnswers().empty()) {
        const Button answer = QueuedAnswers().front();
        QueuedAnswers().pop_front();
        return answer;
    }
    QMessageBox box(icon, QString(), text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    // The value exec returns is cast back to the standard button type.
    return Button(box.exec());
}

QString TFileDialog::GetOpenFileName(QWidget* parent, const QString& title, const QString& filter) {
    // A queued empty name reaches the caller just as a cancelled dialog would.
    if (!QueuedFileNames().empty()) {
        QString name = QueuedFileNames().front();
        QueuedFileNames().pop_front();
        return name;
    }
    return QFileDialog::getOpenFileName(parent, title, QString(), filter);
}

void TFileDialog::SetNextFileName(const QString& fileName) { QueuedFileNames().push_back(fileName); }

void TFileDialog::Reset() { QueuedFileNames().clear(); }

}  // namespace vantrel
