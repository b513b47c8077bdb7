#pragma once

// What every window test shares: a temporary data folder of its own, the engine's registries and
// the hidden-items store (for one test, or the program's whole start-up for a test program), the
// program's windows wired as main() wires them, a fixed font, and a way to answer the program's
// own modal dialogs while they run.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <source_location>
#include <sstream>
#include <string>

#include "../TestFolder.h"
#include "app/AppFolders.h"
#include "app/InitFinal.h"
#include "encryption/CryptoAlgorithms.h"
#include "hide/HiddenConfig.h"
#include "i18n/LanguageManager.h"
#include "operations/Operations.h"
#include "shred/ShredAlgorithms.h"
#include "shred/ShredStorage.h"
#include "ui/FilesTreeView.h"
#include "ui/MessageBox.h"
#include "wizard/OperationPathes.h"
#include "wizard/ProgramWindows.h"
#include "wizard/WizardWindow.h"

namespace vantrel::test {

// The storage of the test's folders, whatever the machine's disk: nothing against overwriting,
// so that no shred asks first. A test about the warning puts its own stand-in.
inline void AssumePlainStorage() {
    SetOverwriteConcernSource([](const std::string&) { return TOverwriteConcern{}; });
}

// Makes `folder` the root of the data folder (<folder>/Vantrel/), as the system's variable for
// it names it: XDG_CONFIG_HOME on POSIX, VANTREL_APPDATA in Windows' own notation there.
inline void UseDataRoot(const QString& folder) {
#ifdef _WIN32
    qputenv("VANTREL_APPDATA", QDir::toNativeSeparators(folder).toUtf8());
#else
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder));
#endif
}

// The engine as StartUp leaves it, in a data folder of its own.
class TEngineFixture {
public:
    TEngineFixture() {
        UseDataRoot(dir_.path());
        ResetAppFolders();
        CreateOperationList();
        InitShredAlgorithms(LanguageSetting());
        InitCryptoAlgorithms(LanguageSetting());
        InitHiddenConfig();
        // A stored main password, so that showing a window does not ask for one.
        HiddenItemsStore->SetPassword("main");
        TMessageBox::Reset();
        TFileDialog::Reset();
        AssumePlainStorage();
    }
    ~TEngineFixture() {
        HiddenItemsStore.reset();
        DoneCryptoAlgorithms();
        DoneShredAlgorithms();
        FreeOperationList();
        ResetAppFolders();
    }
    QString Path(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// The program's start-up and shutdown around a whole test program, in a home of its own.
class TStartedProgram {
public:
    TStartedProgram() {
        StartUp();
        AssumePlainStorage();
    }
    ~TStartedProgram() { ShutDown(); }
    TStartedProgram(const TStartedProgram&) = delete;
    TStartedProgram& operator=(const TStartedProgram&) = delete;
    const TestFolder& Home() const { return home_; }

private:
    TestFolder home_;  // made before StartUp, removed after ShutDown
};

// A lookup that misses fails the case it is in, at the caller's line, and the case goes on with
// a hidden stand-in child of `owner` in place of the control, so nothing is dereferenced as null.
// The later cases of the program still run; qFatal would have ended them all.
inline void FailAt(const QString& what, const std::source_location& at) {
    QTest::qFail(qPrintable(what), at.file_name(), int(at.line()));
}

template <class T>
T* ChildOrFail(QWidget& owner, const QString& name, const std::source_location& at) {
    if (T* child = owner.findChild<T*>(name)) return child;
    FailAt(QStringLiteral("no control %1").arg(name), at);
    auto* standIn = new T(&owner);
    standIn->hide();
    return standIn;
}

// The child node with this text; a miss fails the case as above, with a stand-in node.
inline QTreeWidgetItem* NodeOrFail(QTreeWidgetItem* node, const QString& text,
                                   const std::source_location& at = std::source_location::current()) {
    for (int i = 0; i < node->childCount(); ++i)
        if (node->child(i)->text(0) == text) return node->child(i);
    FailAt(QStringLiteral("no node %1 in the tree").arg(text), at);
    return new QTreeWidgetItem(node);
}

// Expands the node in the files tree and waits for its listing, which the tree makes off the
// GUI thread; false when it has not come in time.
[[nodiscard]] inline bool Expand(TFilesTreeView& tree, QTreeWidgetItem* node) {
    node->setExpanded(true);
    return QTest::qWaitFor([&] { return !tree.IsListing(node); }, 5000);
}

// Runs `answer` on the first modal dialog of type T that opens after this call, once it is
// running its own loop. `done` tells whether it was reached.
template <class T>
void WhenModal(std::function<void(T*)> answer, bool* done = nullptr) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer, done] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        answer(dialog);
        if (done) *done = true;
    });
    timer->start();
}

// Types `text` into the dialog's password field and presses OK; with no text, presses Cancel.
template <class T>
void AnswerPasswordDialog(T* dialog, const std::optional<QString>& text) {
    const char* button = text ? "OKBtn" : "CancelBtn";
    if (text) dialog->template findChild<QLineEdit*>(QStringLiteral("PasswordEdit"))->setText(*text);
    QTest::mouseClick(dialog->template findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
}

// Records what the window asks of the wizard layer.
class TRecordingDriver : public TWizardDriver {
public:
    QStringList calls;
    void StartWizard(int position) override { calls << QStringLiteral("StartWizard %1").arg(position); }
    void Next() override { calls << QStringLiteral("Next"); }
    void Back() override { calls << QStringLiteral("Back"); }
    void FirstActivation() override { calls << QStringLiteral("FirstActivation"); }
    bool IsRunActive() const override { return false; }
    void PrepareQuit() override { calls << QStringLiteral("PrepareQuit"); }
};

// Every text a control shows fits in it: wrapped labels are tall enough for their width,
// one-line controls wide enough for their text, and every control lies inside the window.
inline QStringList ClippedControls(QWidget& window) {
    QStringList clipped;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window) || w->window() != &window) continue;
        const QRect inWindow(w->mapTo(&window, QPoint(0, 0)), w->size());
        bool fits = window.rect().contains(inWindow);
        if (auto* label = qobject_cast<QLabel*>(w); label && label->pixmap().isNull()) {
            fits = fits && (label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                              : label->sizeHint().width() <= label->width());
        } else if (w->inherits("QCheckBox")) {
            fits = fits && w->sizeHint().width() <= w->width();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            // The caption and picture with a little room on each side.
            QString caption = button->text();
            caption.remove(QLatin1Char('&'));
            const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
            fits = fits && button->fontMetrics().horizontalAdvance(caption) + icon + 8 <= button->width() &&
                   button->fontMetrics().height() <= button->height();
        } else if (qobject_cast<QComboBox*>(w)) {
            fits = fits && w->sizeHint().width() <= w->width() && w->sizeHint().height() <= w->height();
        }
        if (!fits) clipped << w->objectName();
    }
    return clipped;
}

// Fixed font and 96 dpi metrics so that sizes repeat from run to run.
inline void UseFixedFont() { QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9)); }

inline std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void WriteWhole(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// The names in a folder, sorted.
inline QStringList Listing(const std::string& folder) {
    QStringList names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names << QString::fromStdString(e.path().filename().string());
    names.sort();
    return names;
}

// The program's windows as main() creates, wires and shows them, with the files tree showing
// one drive: a folder of the test's own. A main password is stored, so the first activation
// asks for nothing.
class TWizardBench {
public:
    explicit TWizardBench(const std::string& drive) : drive_(drive) {
        if (!HiddenItemsStore->HasPassword()) HiddenItemsStore->SetPassword("main");
        window.FilesTree()->SetDriveSource([drive] { return std::vector<TDriveInfo>{{drive, TDriveType::Fixed}}; });
        window.show();
        window.activateWindow();
        TMessageBox::Reset();
    }

    TProgramWindows windows;
    TMainForm& window = windows.mainForm;
    TWizardController& wizards = windows.wizards;

    template <class T>
    T* Get(const char* name, const std::source_location& at = std::source_location::current()) const {
        return ChildOrFail<T>(window, QLatin1String(name), at);
    }
    QString Text(const char* label, const std::source_location& at = std::source_location::current()) const {
        return Get<QLabel>(label, at)->text();
    }
    void Click(const char* button, const std::source_location& at = std::source_location::current()) const {
        QTest::mouseClick(Get<QPushButton>(button, at), Qt::LeftButton);
    }

    // Enter on the operation list's entry, as the keyboard chooses it; true once `started`
    // holds (by default: a wizard is current).
    bool Choose(
        int position, const std::function<bool()>& started = [] { return CurrentPath() != nullptr; },
        const std::source_location& at = std::source_location::current()) {
        auto* list = Get<QListWidget>("OperationsListBox", at);
        list->setFocus();
        list->setCurrentRow(position);
        QTest::keyClick(list, Qt::Key_Return);
        return QTest::qWaitFor(started, 5000);
    }

    // Expands the tree down to the file or folder (a path on the drive) and presses Space on it.
    // A path the tree does not show fails the case, ticks nothing and gives false: the caller
    // returns (QVERIFY), as going on would meet the window's "select files first".
    [[nodiscard]] bool Tick(const std::string& path,
                            const std::source_location& at = std::source_location::current()) const {
        TFilesTreeView& tree = *window.FilesTree();
        QTreeWidgetItem* node = tree.topLevelItem(0);
        if (!node || path.rfind(drive_, 0) != 0) {
            FailAt(QStringLiteral("%1 is not on the drive").arg(QString::fromStdString(path)), at);
            return false;
        }
        for (const QString& name :
             QString::fromStdString(path.substr(drive_.size())).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            if (!Expand(tree, node)) {
                FailAt(QStringLiteral("%1 was not listed in time").arg(node->text(0)), at);
                return false;
            }
            QTreeWidgetItem* child = nullptr;
            for (int i = 0; i < node->childCount() && !child; ++i)
                if (node->child(i)->text(0) == name) child = node->child(i);
            if (!child) {
                FailAt(QStringLiteral("no node %1 in the tree").arg(name), at);
                return false;
            }
            node = child;
        }
        tree.setFocus();
        tree.setCurrentItem(node);
        QTest::keyClick(&tree, Qt::Key_Space);
        return true;
    }

    // The current step's hint, as the status line shows it once the pointer rests on nothing
    // with a hint of its own.
    QString StepHint(const std::source_location& at = std::source_location::current()) const {
        QTest::mouseMove(Get<QLabel>("StatusBar", at));
        return window.StatusText();
    }

private:
    std::string drive_;
};

}  // namespace vantrel::test
