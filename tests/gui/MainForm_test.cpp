/*
 * Drives TMainForm through its controls as a user would, and checks both what it shows and what it
 * hands on to the wizard layer. Each test builds a fresh form inside test::TEngineFixture, and
 * Child finds named controls, failing the test when one is missing. TDriver, attached with
 * SetWizardDriver, records each call the window makes, so tests compare that list after clicks,
 * keys and mouse moves. Other tests cover the free WrapDescription function, the status line text,
 * cascaded placement, loading a password from a file, keyboard focus, and how the window grows
 * when texts get longer.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>

#include <QFile>

#include "GuiTestBase.h"
#include "hide/HiddenConfig.h"
#include "ui/ChangeMainPassFormUnit.h"
#include "ui/FilesTreeView.h"
#include "ui/MainFormUnit.h"
#include "ui/MessageBox.h"
#include "ui/OperationsListBox.h"

using namespace vantrel;
using namespace Qt::StringLiterals;

namespace {

// The default argument is evaluated where Child is called, so ChildOrFail receives the test's own
// location rather than this helper's.
template <class T>
T* Child(QWidget& window, const char* name, const std::source_location& at = std::source_location::current()) {
    return test::ChildOrFail<T>(window, QLatin1String(name), at);
}

// The wizard layer as the window sees it: it records each call, and Exit answers as the
// wizards do, keeping the window open while one of them is current.
class TDriver : public test::TRecordingDriver {
public:
    bool wizardCurrent = false;
    // When wizardCurrent is true, Exit answers false, so ButtonsReachTheDriver can check that the
    // window stays open.
    bool Exit() override {
        calls << QStringLiteral("Exit");
        return !wizardCurrent;
    }
};

}  // namespace

class MainFormTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test, so every window below is built after it.
    void initTestCase() { test::UseFixedFont(); }

    // The rows trace the rule. A line ends after the last blank or backslash within the first W
    // characters, and a text exactly W characters long still breaks. When the first W characters
    // hold neither, the rest stays as one line: "abcdefghij klm" at 5 finds nothing in "abcde" and
    // is kept whole.
    void WrapDescription_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("shorter than the width")
            << u"Securely delete files"_s << 30 << QStringList{u"Securely delete files"_s};
        QTest::newRow("as long as the width wraps") << u"abc def"_s << 7 << QStringList{u"abc "_s, u"def"_s};
        QTest::newRow("blank stays at the line's end")
            << u"Encrypt files and change their extensions"_s << 20
            << QStringList{u"Encrypt files and "_s, u"change their "_s, u"extensions"_s};
        QTest::newRow("no blank in the first W characters")
            << u"abcdefghij klm"_s << 5 << QStringList{u"abcdefghij klm"_s};
        // A backslash counts like a blank. "C:\Windows\" is 11 characters, the last break within
        // 12.
        QTest::newRow("backslash breaks")
            << u"C:\\Windows\\System32"_s << 12 << QStringList{u"C:\\Windows\\"_s, u"System32"_s};
        // The first line ends after "ab ". Then "cdefghijkl" has no blank in its first five
        // characters and is kept whole.
        QTest::newRow("rest without blank is the last line")
            << u"ab cdefghijkl"_s << 5 << QStringList{u"ab "_s, u"cdefghijkl"_s};
    }
    void WrapDescription() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QStringList, lines);
        QCOMPARE(vantrel::WrapDescription(text, width), lines);
    }

    void ControlsCarryTheirNamesTextsAndInitialState() {
        test::TEngineFixture engine;
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QCOMPARE(form.windowTitle(), QStringLiteral("Vantrel"));
        QCOMPARE(form.size(), QSize(TMainForm::ClientWidth, TMainForm::ClientHeight));
        // Equal least and greatest sizes mean the window's size is fixed.
        QCOMPARE(form.minimumSize(), form.maximumSize());
        QCOMPARE(Child<QStackedWidget>(form, "Notebook")->count(), 8);
        QCOMPARE(form.PageIndex(), 0);
        // The hide page's background image sits on notebook page 6.
        QVERIFY(form.findChild<QLabel*>(QStringLiteral("HideBackImage"))->parentWidget() ==
                Child<QStackedWidget>(form, "Notebook")->widget(6));

        const std::pair<const char*, const char*> texts[] = {
            {"Label1", "What would you like to do?"},
            {"Label2", "Select desired action from the list above"},
            {"Label5", "Choose algorithm you want to crypt with:"},
            {"Label9", "Enter password:"},
            {"Label4", "Enter password:"},
            {"Label6", "Choose your shredding algorithm:"},
            {"Label7", "Which hidden files do you want to show?"},
            {"EncryptMaskPasswordCheckBox", "Mask password"},
            {"EncryptDeleteAfterCheckBox", "Delete source files after encryption"},
            {"DecryptDeleteAfterCryptCheckBox", "Delete source files after decryption"},
            {"HelpButton", "Help"},
            {"ExitButton", "Exit"},
            {"FinishButton", "Finish"},
            {"EncryptLoadPassdButton", "..."},
            {"DecryptLoadPassButton", "..."},
        };
        for (const auto& [name, text] : texts) {
            QWidget* w = Child<QWidget>(form, name);
            // Labels and buttons keep their text in different classes, so the cast picks which
            // text() to read.
            const QString shown =
                qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text() : qobject_cast<QAbstractButton*>(w)->text();
            QCOMPARE(shown, QString::fromUtf8(text));
        }
        QCOMPARE(Child<QPushButton>(form, "OptionsButton")->accessibleName(), QStringLiteral("Show Options dialog"));
        QCOMPARE(Child<QPushButton>(form, "NextButton")->toolTip(), QStringLiteral("Show next step"));

        // Idle: only Options, Help and Exit; Finish waits beneath Exit.
        QVERIFY(!Child<QPushButton>(form, "BackButton")->isVisible());
        QVERIFY(!Child<QPushButton>(form, "NextButton")->isVisible());
        QVERIFY(!Child<QPushButton>(form, "FinishButton")->isVisible());
        QVERIFY(Child<QPushButton>(form, "ExitButton")->isVisible());
        QVERIFY(!Child<QLabel>(form, "ChangeMainPassLabel1")->isVisibleTo(&form));
        QVERIFY(!Child<QListWidget>(form, "SkippedFilesListBox")->isVisibleTo(&form));

        // The settings pages come filled from the registries, first entry chosen, its
        // description below.
        auto* algorithms = Child<QComboBox>(form, "EncryptAlgorithmComboBox");
        QCOMPARE(algorithms->count(), AlgorithmCount());
        QCOMPARE(algorithms->currentIndex(), 0);
        QCOMPARE(Child<QLabel>(form, "AlgorithmChooseLabel")->text().toStdString(),
                 GetAlgorithmDescription(AlgorithmAt(0)));
        // The description label follows the current choice at once, so it is read straight after
        // setCurrentIndex.
        algorithms->setCurrentIndex(3);
        QCOMPARE(Child<QLabel>(form, "AlgorithmChooseLabel")->text().toStdString(),
                 GetAlgorithmDescription(AlgorithmAt(3)));
        auto* schemes = Child<QComboBox>(form, "ShredAlgorithmComboBox");
        QCOMPARE(schemes->count(), int(ShredAlgorithmList.size()));
        schemes->setCurrentIndex(2);
        QCOMPARE(Child<QLabel>(form, "ShredAlgorithmDecsLabel")->text().toStdString(),
                 GetShredDescription(*ShredAlgorithmList[2]));

        // The password dialog is a plain QObject found by name, with its title kept as a property.
        auto* dialog = form.findChild<QObject*>(QStringLiteral("PasswordOpenDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->property("title").toString(),
                 QStringLiteral("Choose file which content will be used as password"));
        // Nothing on the first page may be cut off at the designed size.
        QVERIFY(test::ClippedControls(form).isEmpty());
    }

    // A window opened while others of the program are open stands a step down and right of the
    // one before, and stays on the screen however many came before.
    void CascadedWindowStandsBesideTheOthersWithinTheScreen() {
        test::TEngineFixture engine;
        TMainForm form;
        const QPoint centred = form.pos();
        form.CascadeAfter(1);
        // One window before means one CascadeStep right and one down from the centred place.
        QCOMPARE(form.pos(), centred + QPoint(TMainForm::CascadeStep, TMainForm::CascadeStep));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // Every count up to 11 must still leave the whole frame inside the screen's available
        // area.
        for (int before = 0; before < 12; ++before) {
            // Each round starts from the centred place, so earlier rounds do not add up.
            form.move(centred);
            form.CascadeAfter(before);
            QVERIFY2(area.contains(QRect(form.pos(), form.size())), qPrintable(QString::number(before)));
        }
    }

    void MaskCheckBoxAndFieldFlipTogether() {
        test::TEngineFixture engine;
        TMainForm form;
        auto* edit = Child<QLineEdit>(form, "DecryptPasswordEdit");
        auto* mask = Child<QCheckBox>(form, "DecryptMaskPasswordCheckBox");
        // Masked at first, and each click on the box flips the field's echo mode.
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        mask->click();
        QCOMPARE(edit->echoMode(), QLineEdit::Normal);
        mask->click();
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
    }

    void LoadButtonFillsTheFieldWithTheFileLinesAndCancelKeepsIt() {
        test::TEngineFixture engine;
        TMainForm form;
        auto* edit = Child<QLineEdit>(form, "EncryptPasswordEdit");
        auto* load = Child<QPushButton>(form, "EncryptLoadPassdButton");
        const QString file = engine.Path(QStringLiteral("key.txt"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // UTF-8 with a byte-order mark, and a last line with no line end.
        out.write(
            "\xEF\xBB\xBF"
            "a\nb");
        out.close();

        // The next file dialog answers with this path instead of asking.
        TFileDialog::SetNextFileName(file);
        load->click();
        // The mark is dropped, and every line, the last included, gets CR LF.
        QCOMPARE(edit->text(), QStringLiteral("a\r\nb\r\n"));

        TFileDialog::SetNextFileName(QString());  // cancelled
        load->click();
        QCOMPARE(edit->text(), QStringLiteral("a\r\nb\r\n"));

        // The error box is answered with Ok in advance, so the test does not block.
        TMessageBox::SetNextAnswer(QMessageBox::Ok);
        TFileDialog::SetNextFileName(engine.Path(QStringLiteral("missing.txt")));
        load->click();
        // A failed read leaves the field as it was and reports the file name in exactly one
        // message.
        QCOMPARE(edit->text(), QStringLiteral("a\r\nb\r\n"));
        const QStringList shown = TMessageBox::TakeShownTexts();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].contains(QStringLiteral("missing.txt")), qPrintable(shown[0]));
    }

    void ButtonsReachTheDriver() {
        test::TEngineFixture engine;
        TDriver driver;
        TMainForm form;
        form.SetWizardDriver(&driver);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The call arrives only once events run, so QTRY polls until it does.
        QTRY_COMPARE(driver.calls, QStringList{u"FirstActivation"_s});  // the first activation
        driver.calls.clear();
        auto* next = Child<QPushButton>(form, "NextButton");
        auto* exit = Child<QPushButton>(form, "ExitButton");
        // Next is hidden while idle, so it is shown here to be clicked.
        next->show();

        // Whether a page may be left is the wizards' to say: with nothing ticked, Next still
        // reaches them, and the window says nothing of its own.
        form.ShowPage(TMainForm::PageChooseFiles);
        next->click();
        Child<QPushButton>(form, "BackButton")->click();
        driver.wizardCurrent = true;
        exit->click();
        // Exit is only recorded. TDriver answers false while a wizard is current, so the window
        // stays.
        QCOMPARE(driver.calls, (QStringList{u"Next"_s, u"Back"_s, u"Exit"_s}));
        QVERIFY(TMessageBox::TakeShownTexts().isEmpty());
        QVERIFY(form.isVisible());  // the wizard ended, not the program

        // The finish page: Exit hidden shows Finish, which leads back to page 0.
        form.ShowPage(TMainForm::PageFinish);
        next->hide();
        exit->hide();
        // Hiding Exit is what brings Finish up in its place.
        QVERIFY(Child<QPushButton>(form, "FinishButton")->isVisible());
        // On the finish page, Return acts as Finish: it brings back page 0 and shows Exit again.
        QTest::keyClick(Child<QLabel>(form, "FilesLabel"), Qt::Key_Return);  // reaches the window
        QCOMPARE(form.PageIndex(), 0);
        QVERIFY(exit->isVisible());
        QVERIFY(!Child<QPushButton>(form, "FinishButton")->isVisible());
    }

    void OperationListHighlightsUnderThePointerAndStartsAfterAClick() {
        test::TEngineFixture engine;
        TDriver driver;
        TMainForm form;
        form.SetWizardDriver(&driver);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_COMPARE(driver.calls, QStringList{u"FirstActivation"_s});  // the first activation
        driver.calls.clear();
        auto* list = Child<TOperationsListBox>(form, "OperationsListBox");
        QCOMPARE(list->count(), 5);
        QCOMPARE(list->item(2)->text(), QStringLiteral("Shred"));
        // Every entry must lie wholly inside the viewport, or hovering and clicking the lower ones
        // would miss.
        for (int i = 0; i < 5; ++i)
            QVERIFY2(list->visualItemRect(list->item(i)).bottom() < list->viewport()->height(),
                     qPrintable(QStringLiteral("%1 %2 %3")
                                    .arg(i)
                                    .arg(list->visualItemRect(list->item(i)).bottom())
                                    .arg(list->viewport()->height())));

        const QPoint third = list->visualItemRect(list->item(3)).center();
        // A move with no button held is a hover, and the list selects the entry under the pointer.
        QMouseEvent move(QEvent::MouseMove, third, list->viewport()->mapToGlobal(third), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &move);
        QVERIFY(list->item(3)->isSelected());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third);
        QVERIFY(driver.calls.isEmpty());  // not at once: 100 ms later
        // QTRY polls past the delay until the start arrives.
        QTRY_VERIFY(!driver.calls.isEmpty());
        QCOMPARE(driver.calls, QStringList{QStringLiteral("StartWizard 3")});

        // Leaving the list clears the hover selection.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(list, &leave);
        QVERIFY(list->selectedItems().isEmpty());
        // A click where no entry is starts nothing.
        list->setFixedHeight(list->height() + 40);
        QApplication::processEvents();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, list->viewport()->height() - 5));
        // 150 ms outlasts the 100 ms delay, so any start would have arrived by now.
        QTest::qWait(150);
        QCOMPARE(driver.calls.size(), 1);
    }

    void StatusText_data() {
        QTest::addColumn<QString>("applicationHint");
        QTest::addColumn<QString>("windowHint");
        QTest::addColumn<QString>("shown");
        // applicationHint is a control's status tip and windowHint is the step hint. The control's
        // tip wins when it is set, and of a bar-separated pair only the part after the bar is
        // shown.
        QTest::newRow("long part of a control's hint")
            << u"Help|Show the help file"_s << u""_s << u"Show the help file"_s;
        QTest::newRow("hint without a bar") << u"Show next step"_s << u"Step"_s << u"Show next step"_s;
        QTest::newRow("nothing under the pointer: the step")
            << u""_s << u"Encrypting files - Step 1 of 2"_s << u"Encrypting files - Step 1 of 2"_s;
        QTest::newRow("long part of the window's hint") << u""_s << u"Step|Step 2 of 2"_s << u"Step 2 of 2"_s;
        QTest::newRow("idle") << u""_s << u""_s << u""_s;
    }
    void StatusText() {
        QFETCH(QString, applicationHint);
        QFETCH(QString, windowHint);
        QFETCH(QString, shown);
        test::TEngineFixture engine;
        TMainForm form;
        form.SetStepHint(windowHint);
        // Sent to HelpButton, as the toolkit sends a status tip when the pointer enters a control.
        QStatusTipEvent tip(applicationHint);
        QApplication::sendEvent(Child<QPushButton>(form, "HelpButton"), &tip);
        QCOMPARE(form.StatusText(), shown);
    }

    void ButtonHintReachesTheStatusLineThroughTheToolkit() {
        test::TEngineFixture engine;
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // With no control hinted, the step hint fills the line.
        form.SetStepHint(QStringLiteral("Shredding files - Step 1 of 2"));
        QCOMPARE(form.StatusText(), QStringLiteral("Shredding files - Step 1 of 2"));
        auto* help = Child<QPushButton>(form, "HelpButton");
        // An Enter event makes the toolkit send the button's status tip, which the window must
        // pick up once events run.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(help, &enter);
        QTRY_COMPARE(form.StatusText(), QStringLiteral("Show Help file"));
    }

    // What the first activation settles is the wizards' to say (their tests show it); the window
    // hands it on once, whatever the store holds.
    void OnlyTheFirstActivationReachesTheDriver() {
        test::TEngineFixture engine;
        // An empty store password must neither raise a message nor open a modal dialog from the
        // window itself.
        HiddenItemsStore->SetPassword("");
        TDriver driver;
        TMainForm form;
        form.SetWizardDriver(&driver);
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTRY_COMPARE(driver.calls, QStringList{u"FirstActivation"_s});
        QVERIFY(TMessageBox::TakeShownTexts().isEmpty());
        QVERIFY(!QApplication::activeModalWidget());

        // Hiding and showing again gives a second activation, which must not reach the driver.
        form.hide();
        form.show();
        form.activateWindow();
        // The short wait gives any late call time to arrive.
        QTest::qWait(50);
        QCOMPARE(driver.calls.size(), 1);
    }

    void LongTextsGrowTheWindowInsteadOfBeingClipped() {
        test::TEngineFixture engine;
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Texts changed on a shown window, as a translation does.
        const QString longWord = QStringLiteral("Verschlüsselungsalgorithmusauswahlbestätigung");
        Child<QCheckBox>(form, "EncryptDeleteAfterCheckBox")
            ->setText(QStringLiteral("Quelldateien nach der Verschlüsselung unwiderruflich löschen und ") + longWord);
        // Wrapped at the width the checkbox forces, this needs five lines or more beyond the default
        // height. The margin matters: the same font measures a few pixels apart in the Linux and
        // the Windows builds, and one line more or less decides a narrow case.
        Child<QLabel>(form, "Label3")->setText(QStringLiteral("Wählen Sie versteckte Dateien aus. ").repeated(80));
        Child<QLabel>(form, "ChooseFilesDescLabel")
            ->setText(QStringLiteral("Выберите файлы, папки или диски. ").repeated(12));
        // The growth comes through layout events after the texts change, so QTRY waits for the
        // width.
        QTRY_VERIFY(form.width() > TMainForm::ClientWidth);
        QVERIFY(form.width() > TMainForm::ClientWidth);
        QVERIFY(form.height() > TMainForm::ClientHeight);
        // Each of the 8 pages is shown and laid out in turn, and none may cut off a control.
        for (int page = 0; page < 8; ++page) {
            form.ShowPage(page);
            QApplication::processEvents();
            const QStringList clipped = test::ClippedControls(form);
            QVERIFY2(clipped.isEmpty(), qPrintable(QStringLiteral("page %1: ").arg(page) + clipped.join(u' ')));
        }
    }

    // A translated step button needs more than the panel buttons' least width: it widens, and the
    // gaps beside it give way, within the default window.
    void LongStepCaptionWidensItsButtonNotTheWindow() {
        test::TEngineFixture engine;
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Back and Next are hidden while idle, so both are shown to fill the step row.
        Child<QPushButton>(form, "BackButton")->show();
        Child<QPushButton>(form, "NextButton")->show();
        Child<QPushButton>(form, "NextButton")->setText(QStringLiteral("Verschlüsseln"));
        Child<QPushButton>(form, "ExitButton")->setText(QStringLiteral("&Abbrechen"));
        // Several passes let layout requests posted during one pass be handled in the next.
        for (int pass = 0; pass < 3; ++pass) QApplication::processEvents();
        // The width stays at the default, because the buttons and the gaps between them take up
        // the longer captions.
        QCOMPARE(form.width(), TMainForm::ClientWidth);
        const QStringList clipped = test::ClippedControls(form);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u' ')));
    }

    // The panel's buttons are flat: without a frame of its own, the keyboard focus on them is unseen.
    void PanelButtonShowsTheKeyboardFocusAndFinishHandsItToTheList() {
        test::TEngineFixture engine;
        TDriver driver;
        TMainForm form;
        form.SetWizardDriver(&driver);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto* options = Child<QPushButton>(form, "OptionsButton");
        auto* help = Child<QPushButton>(form, "HelpButton");
        auto* exit = Child<QPushButton>(form, "ExitButton");
        auto* finish = Child<QPushButton>(form, "FinishButton");

        // Grabbed while unfocused, to compare with the focused look.
        const QImage plain = help->grab().toImage();
        // Mouse focus first, so the Tab that follows gives Help keyboard focus, which is the case
        // that must show.
        options->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(options, Qt::Key_Tab);
        QTRY_VERIFY(help->hasFocus());
        // A keyboard-focused Help must look different from the plain one.
        QVERIFY(help->grab().toImage() != plain);
        QTest::keyClick(help, Qt::Key_Tab);
        QTRY_VERIFY(!help->hasFocus());
        // Once the focus moves on, Help must look exactly as it did at first.
        QCOMPARE(help->grab().toImage(), plain);

        // Finish pressed from the keyboard, by Space on it or by Return anywhere: the focus must
        // not fall onto Exit, where the next Return would end the program.
        for (bool space : {true, false}) {
            form.ShowPage(TMainForm::PageFinish);
            exit->hide();
            finish->setFocus(Qt::TabFocusReason);
            // Space goes to Finish itself and Return goes to the window, covering both keyboard
            // ways of pressing it.
            QTest::keyClick(space ? static_cast<QWidget*>(finish) : &form, space ? Qt::Key_Space : Qt::Key_Return);
            QCOMPARE(form.PageIndex(), 0);
            QVERIFY(exit->isVisible());
            // The focus lands on the operations list, away from Exit.
            QVERIFY(Child<TOperationsListBox>(form, "OperationsListBox")->hasFocus());
        }
    }

    // The change-password link is one Tab away from the list above it, and Return opens it.
    void ChangePasswordLinkIsReachedByOneTabAndOpensWithReturn() {
        test::TEngineFixture engine;
        TDriver driver;
        TMainForm form;
        form.SetWizardDriver(&driver);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.ShowPage(TMainForm::PageHiddenList);
        auto* list = Child<QListWidget>(form, "HiddenFilesListBox");
        auto* link = Child<QLabel>(form, "ChangeMainPassLabel2");
        list->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(list, Qt::Key_Tab);
        // Reached by a single Tab from the list.
        QTRY_VERIFY(link->hasFocus());

        QString opened;
        // Queued before the key press. If Return opens a modal dialog, that dialog's own event
        // loop runs this timer, which records the dialog's class and closes it, letting keyClick
        // return.
        QTimer::singleShot(0, &form, [&opened] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = QString::fromLatin1(modal->metaObject()->className());
                modal->close();
            }
        });
        QTest::keyClick(link, Qt::Key_Return);
        // Had no modal dialog opened, the timer would not have run yet and opened would still be
        // empty.
        QCOMPARE(opened, QStringLiteral("vantrel::TChangeMainPassForm"));
    }

    void ExitButtonClosesTheWindowAndEndsTheLoop() {
        test::TEngineFixture engine;
        TDriver driver;
        TMainForm form;
        form.SetWizardDriver(&driver);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_COMPARE(driver.calls, QStringList{u"FirstActivation"_s});  // the first activation
        driver.calls.clear();
        auto* exit = Child<QPushButton>(form, "ExitButton");
        // Clicked while the loop runs, the button must make exec() return.
        QTimer::singleShot(0, exit, [exit] { QTest::mouseClick(exit, Qt::LeftButton); });
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(2); });  // guard: never hang
        // exec returns 0 only when the window ends the loop, while the guard's 2 marks a hang.
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!form.isVisible());
        // Quitting passes through the driver's PrepareQuit.
        QVERIFY(driver.calls.contains(QStringLiteral("PrepareQuit")));
    }
};

// Runs every slot with a QApplication. The .moc include supplies the meta-object code for this
// file's Q_OBJECT class.
QTEST_MAIN(MainFormTest)
#include "MainForm_test.moc"
