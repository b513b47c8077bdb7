// What a screen reader hears of every control of every window: the main window on each page
// and at each wizard step, and every dialog, in English and in a translation. A control is
// heard by the name the toolkit's accessibility interface gives it (what reaches the
// accessibility bus), and that name must be what the control shows: a button's caption, a
// label's text, or the text of the label that stands beside an edit, a list or a tree.
#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextDocumentFragment>

#include <algorithm>

#include "../TestFolder.h"
#include "GuiTestBase.h"
#include "ui/ChangeMainPassFormUnit.h"
#include "ui/MainPassFormUnit.h"
#include "ui/OperationPassFormUnit.h"
#include "ui/OptionsFormUnit.h"

using namespace vantrel;
using namespace Qt::StringLiterals;

namespace {

// What a reader should say for a shown text: "&" marks a mnemonic ("&&" shows one "&"); a
// rich text is read as its plain text.
QString Spoken(QString text) {
    if (Qt::mightBeRichText(text)) text = QTextDocumentFragment::fromHtml(text).toPlainText();
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

QString Heard(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// On Linux a combo box is heard by its selected item; its purpose comes from the label that
// the label relation points to, and its own accessible name serves the other platforms.
bool LabelledBy(QWidget* w, QLabel* label) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    if (!iface) return false;
    for (const auto& [other, relation] : iface->relations(QAccessible::Label))
        if (other->object() == label) return true;
    return false;
}

// Every visible control of the window whose name is not what it shows, as "where: control
// heard "x", shows "y"".
QStringList Misnamed(QWidget& window, const QString& where) {
    QStringList wrong;
    const auto expect = [&](QWidget* w, const QString& heard, const QString& shown) {
        if (heard != shown) wrong << u"%1: %2 heard \"%3\", shows \"%4\""_s.arg(where, w->objectName(), heard, shown);
    };
    const auto named = [&](QWidget* w, const QString& heard) {
        if (heard.trimmed().isEmpty()) wrong << u"%1: %2 has no name"_s.arg(where, w->objectName());
    };
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window) || w->window() != &window || w->objectName().startsWith(u"qt_"_s)) continue;
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            // A caption of signs only ("...") says nothing: such a button is named by its purpose.
            const QString caption = button->text();
            if (std::none_of(caption.begin(), caption.end(), [](QChar c) { return c.isLetterOrNumber(); })) {
                named(w, Heard(w));
                if (!caption.isEmpty() && Heard(w) == caption)
                    wrong << u"%1: %2 named \"%3\""_s.arg(where, w->objectName(), caption);
            } else {
                expect(w, Heard(w), Spoken(caption));
            }
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            if (!label->pixmap().isNull() || label->text().isEmpty()) continue;
            expect(w, Heard(w), Spoken(label->text()));
            // A label beside a value label lets the value speak for itself.
            QWidget* buddy = label->buddy();
            if (!buddy || !buddy->isVisibleTo(&window) || qobject_cast<QLabel*>(buddy)) continue;
            if (qobject_cast<QComboBox*>(buddy)) {
                expect(buddy, buddy->accessibleName(), Spoken(label->text()));
                if (!LabelledBy(buddy, label))
                    wrong << u"%1: %2 not labelled by its label"_s.arg(where, buddy->objectName());
            } else {
                expect(buddy, Heard(buddy), Spoken(label->text()));
            }
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            expect(w, Heard(w), Spoken(group->title()));
        } else if (qobject_cast<QComboBox*>(w)) {
            named(w, w->accessibleName());
        } else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                   qobject_cast<QProgressBar*>(w)) {
            named(w, Heard(w));
        }
    }
    return wrong;
}

}  // namespace

class AccessibleNamesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseFixedFont(); }

    void EveryControlIsNamedAsItShowsOnEveryPageAndDialog_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("cancel");  // the Exit button's caption in a wizard, in that language
        QTest::newRow("English") << 1033 << u"&Cancel"_s;
        QTest::newRow("German") << 1031 << u"&Abbrechen"_s;
    }
    void EveryControlIsNamedAsItShowsOnEveryPageAndDialog() {
        QFETCH(int, language);
        QFETCH(QString, cancel);
        test::TestFolder home;
        home.Write("Vantrel/options.ini", "[Options]\nLanguageID=" + std::to_string(language) + "\n");
        const std::string drive = home.Path() + "drive";
        test::WriteWhole(drive + "/a.enc", "a");
        struct Started {
            Started() { StartUp(); }
            ~Started() { ShutDown(); }
        } started;
        QStringList wrong;
        {
            test::TWizardBench bench(drive);
            TMainForm& window = bench.window;
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            auto* next = window.findChild<QPushButton*>(u"NextButton"_s);
            auto* exit = window.findChild<QPushButton*>(u"ExitButton"_s);
            QVERIFY(next && exit);
            const auto check = [&](QWidget& w, const QString& where) { wrong << Misnamed(w, where); };

            check(window, u"main page"_s);
            // The two-step wizards: choose files, then the settings page, back, and cancel.
            for (int position : {0, 1, 2}) {
                QVERIFY(bench.Choose(position));
                QCOMPARE(exit->text(), cancel);
                check(window, u"wizard %1 step 1"_s.arg(position));
                QVERIFY(bench.Tick(drive + "/a.enc"));
                next->click();
                check(window, u"wizard %1 step 2"_s.arg(position));
                window.findChild<QPushButton*>(u"BackButton"_s)->click();
                check(window, u"wizard %1 back on step 1"_s.arg(position));
                exit->click();
                QVERIFY(!CurrentPath());
                check(window, u"main page after wizard %1"_s.arg(position));
            }
            // Hide and show ask for the main password first; show then ends on the finish page.
            for (int position : {3, 4}) {
                test::WhenModal<TMainPassForm>([&](TMainPassForm* dialog) {
                    check(*dialog, u"main password"_s);
                    test::AnswerPasswordDialog(dialog, u"main"_s);
                });
                QVERIFY(bench.Choose(position));
                check(window, u"wizard %1"_s.arg(position));
                if (position == 3) exit->click();
            }
            next->click();
            QCOMPARE(window.PageIndex(), int(TMainForm::PageFinish));
            check(window, u"finish page"_s);
            window.findChild<QPushButton*>(u"FinishButton"_s)->click();

            // The dialogs.
            bench.windows.optionsForm.ShowGeneralPage();
            check(bench.windows.optionsForm, u"options, general"_s);
            bench.windows.optionsForm.ShowAboutPage();
            check(bench.windows.optionsForm, u"options, about"_s);
            bench.windows.optionsForm.hide();
            bench.windows.changeMainPassForm.show();
            check(bench.windows.changeMainPassForm, u"new main password"_s);
            bench.windows.changeMainPassForm.hide();
            // The file-password dialog names its field after the prompt it has just been given.
            bool asked = false;
            test::WhenModal<TOperationPassForm>(
                [&](TOperationPassForm* dialog) {
                    check(*dialog, u"file password"_s);
                    test::AnswerPasswordDialog(dialog, std::nullopt);
                },
                &asked);
            QString typed;
            window.AskOperationPassword(u"report.enc"_s, typed);
            QVERIFY(asked);
            auto* progress = window.findChild<QDialog*>(u"ProgressForm"_s);
            QVERIFY(progress);
            progress->show();
            check(*progress, u"progress"_s);
            progress->hide();
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }
};

QTEST_MAIN(AccessibleNamesTest)
#include "AccessibleNames_test.moc"
