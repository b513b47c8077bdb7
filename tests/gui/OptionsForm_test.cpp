/*
 * Drives the options window with its outside actions replaced. StartProgram records each call into
 * started instead of running anything, OpenUrl drops or collects links, and ShellEntriesPresent
 * reports entriesPresent as what the file managers' menus hold. Each test gets a fresh temporary
 * data root and a new form from init, and cleanup removes both and resets the app folders, so
 * settings written in one test do not reach the next. Tests read back what Ok or Cancel wrote
 * through Stored, which gives "absent" for any key options.ini does not hold.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "GuiTestBase.h"
#include "app/AppFolders.h"
#include "app/OptionsUnit.h"
#include "platform/Folders.h"
#include "platform/ProfileFile.h"
#include "ui/MessageBox.h"
#include "ui/OptionsFormUnit.h"

using namespace Qt::StringLiterals;

class OptionsFormTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> home;
    // Created in init only after the data root is switched, so the form reads and writes the
    // temporary folder.
    std::unique_ptr<vantrel::TOptionsForm> form;
    // Each entry is one StartProgram call: the program path followed by its arguments.
    std::vector<std::vector<std::string>> started;
    bool entriesPresent = false;  // what the file managers' menus hold

    // The caller's source location is taken as a default argument, so a missing child is reported
    // at the test line that asked for it.
    template <typename T>
    T* Child(const char* name, const std::source_location& at = std::source_location::current()) {
        return vantrel::test::ChildOrFail<T>(*form, QString::fromLatin1(name), at);
    }
    std::string Stored(const char* key) {
        return vantrel::GetPrivateProfileString(vantrel::GetDataFolder() + "options.ini", "Options", key, "absent");
    }
    void Show() {
        form->ShowGeneralPage();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

private slots:
    // The data root and app folders are reset before the form is built, and the message box queue
    // is cleared so no answer or text is left over from the previous test.
    void init() {
        home = std::make_unique<QTemporaryDir>();
        vantrel::test::UseDataRoot(home->path());
        vantrel::ResetAppFolders();
        vantrel::TMessageBox::Reset();
        started.clear();
        form = std::make_unique<vantrel::TOptionsForm>();
        form->StartProgram = [this](const std::string& program, const std::vector<std::string>& arguments) {
            std::vector<std::string> call = {program};
            call.insert(call.end(), arguments.begin(), arguments.end());
            started.push_back(call);
        };
        form->OpenUrl = [](const QUrl&) {};
        entriesPresent = false;
        // The lambda reads entriesPresent when called, so changing the field before a later Show
        // changes what that showing sees.
        form->ShellEntriesPresent = [this] { return entriesPresent; };
    }
    void cleanup() {
        form.reset();
        home.reset();
        vantrel::ResetAppFolders();
    }

    // A fresh install has no entries in the menus although integration defaults to on: the box
    // shows the menus as they are.
    void IntegrationShowsWhatTheMenusHoldAndCascadeIsOff() {
        // With entriesPresent false, the box is unticked on the first showing.
        Show();
        QVERIFY(!Child<QCheckBox>("IntegrateCheckBox")->isChecked());
        form->hide();
        entriesPresent = true;
        // The stored key says off while the menus now hold entries; the box below follows the
        // menus.
        vantrel::WritePrivateProfileString(vantrel::GetDataFolder() + "options.ini", "Options", "IntegrateContextMenu",
                                           "0");
        Show();
        QVERIFY(Child<QCheckBox>("IntegrateCheckBox")->isChecked());
        QVERIFY(!Child<QCheckBox>("CascadedCheckBox")->isChecked());
        QCOMPARE(form->windowTitle(), u"Options"_s);
        QVERIFY(!form->isModal());
        QCOMPARE(Child<QTabWidget>("PageControl")->currentWidget()->objectName(), u"general"_s);
        QCOMPARE(Child<QGroupBox>("GroupBox1")->title(), u"Main password"_s);
        QCOMPARE(Child<QPushButton>("ok2")->toolTip(), u"Apply changes and close this window"_s);
        // No language choices were set in this test, and the combo box is expected to hold 1033 as
        // its current data.
        QCOMPARE(Child<QComboBox>("LanguageComboBox")->currentData().toInt(), 1033);
        QVERIFY(started.empty());
    }

    void OkStoresBothKeysAndStartsTheMatchingSwitch_data() {
        QTest::addColumn<bool>("integrate");
        QTest::addColumn<bool>("cascade");
        QTest::addColumn<QString>("switchName");
        QTest::newRow("off") << false << false << u"/deactivate"_s;
        // Each row sets both boxes, presses ok2 and expects both keys written as "1" or "0" and
        // one start of the program with the matching switch.
        QTest::newRow("on, cascaded") << true << true << u"/activate"_s;
    }
    void OkStoresBothKeysAndStartsTheMatchingSwitch() {
        QFETCH(bool, integrate);
        QFETCH(bool, cascade);
        QFETCH(QString, switchName);
        Show();
        Child<QCheckBox>("IntegrateCheckBox")->setChecked(integrate);
        Child<QCheckBox>("CascadedCheckBox")->setChecked(cascade);
        QTest::mouseClick(Child<QPushButton>("ok2"), Qt::LeftButton);
        QVERIFY(!form->isVisible());
        QCOMPARE(Stored("IntegrateContextMenu"), integrate ? "1" : "0");
        QCOMPARE(Stored("CascadeContextMenu"), cascade ? "1" : "0");
        QCOMPARE(Stored("LanguageID"), "absent");  // the language was not changed
        QCOMPARE(started.size(), 1u);
        QCOMPARE(started[0], (std::vector<std::string>{vantrel::ExecutablePath(), switchName.toStdString()}));
    }

    // The stored cascade key is "1" and the menus hold entries. Unticking both boxes and pressing
    // Cancel writes nothing and starts nothing, and the next Show reloads both boxes as ticked.
    void CancelStoresNothingAndTheNextShowingReloads() {
        entriesPresent = true;
        vantrel::WritePrivateProfileString(vantrel::GetDataFolder() + "options.ini", "Options", "CascadeContextMenu",
                                           "1");
        Show();
        QVERIFY(Child<QCheckBox>("CascadedCheckBox")->isChecked());
        Child<QCheckBox>("IntegrateCheckBox")->setChecked(false);
        Child<QCheckBox>("CascadedCheckBox")->setChecked(false);
        QTest::mouseClick(Child<QPushButton>("CancelButton"), Qt::LeftButton);
        QVERIFY(!form->isVisible());
        QCOMPARE(Stored("IntegrateContextMenu"), "absent");
        QVERIFY(started.empty());
        Show();
        QVERIFY(Child<QCheckBox>("IntegrateCheckBox")->isChecked());
        QVERIFY(Child<QCheckBox>("CascadedCheckBox")->isChecked());
    }

    void AChosenLanguageIsStoredForTheNextStart() {
        // Each choice pairs a language number with its name, and the second argument is the one
        // selected at first.
        form->SetLanguageChoices({{1033, u"English"_s}, {1031, u"Deutsch"_s}}, 1033);
        Show();
        auto* combo = Child<QComboBox>("LanguageComboBox");
        QCOMPARE(combo->count(), 2);
        combo->setCurrentIndex(combo->findData(1031));
        QTest::mouseClick(Child<QPushButton>("ok2"), Qt::LeftButton);
        QCOMPARE(Stored("LanguageID"), "1031");
        // The stored value can also be read back as an integer through TOptions.
        QCOMPARE(vantrel::TOptions("").ReadInteger("LanguageID", 0), 1031);
    }

    void AnUnwritableSettingsFileIsReportedAndNothingStarts() {
        Show();
        QVERIFY(
            QDir().mkpath(QString::fromStdString(vantrel::GetDataFolder() + "options.ini")));  // a folder in its place
        vantrel::TMessageBox::SetNextAnswer(QMessageBox::Ok);
        QTest::mouseClick(Child<QPushButton>("ok2"), Qt::LeftButton);
        const QStringList shown = vantrel::TMessageBox::TakeShownTexts();
        // One message naming options.ini is shown, and the form stays open with no switch started.
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].contains(u"options.ini"_s));
        QVERIFY(form->isVisible());
        QVERIFY(started.empty());
    }

    // Together with HelpButton and F1, the three links give three help calls and two opened URLs,
    // so one of the links counts as help. The opened ones are expected as an https link first and
    // a mailto link second.
    void MainPasswordHelpAndLinksAct() {
        int passwordCalls = 0, helpCalls = 0;
        QList<QUrl> opened;
        form->OnChangeMainPassword = [&] { ++passwordCalls; };
        form->OnShowHelp = [&] { ++helpCalls; };
        form->OpenUrl = [&](const QUrl& url) { opened << url; };
        form->ShowAboutPage();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(Child<QTabWidget>("PageControl")->currentWidget()->objectName(), u"about"_s);
        QCOMPARE(Child<QLabel>("Label4")->text(), u"Version 1.2"_s);
        QCOMPARE(Child<QLabel>("ProgramLabel")->text(), u"Vantrel"_s);

        QTest::mouseClick(Child<QPushButton>("ChooseMainPassButton"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>("HelpButton"), Qt::LeftButton);
        QTest::keyClick(form.get(), Qt::Key_F1);
        emit Child<QLabel>("Label6")->linkActivated(u"#"_s);
        emit Child<QLabel>("Label1")->linkActivated(u"#"_s);
        emit Child<QLabel>("Label8")->linkActivated(u"#"_s);
        QCOMPARE(passwordCalls, 1);
        QCOMPARE(helpCalls, 3);
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened[0].scheme(), u"https"_s);
        QCOMPARE(opened[1].scheme(), u"mailto"_s);
    }
};

// Creates the application object and runs every private slot of OptionsFormTest in order.
QTEST_MAIN(OptionsFormTest)
#include "OptionsForm_test.moc"
