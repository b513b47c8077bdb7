// Every page of the main window and every dialog drawn offscreen with a fixed font, checked
// for clipped text and, when VANTREL_SCREENSHOT_DIR names a folder, saved there as PNG
// (scripts/screenshots runs this at scale 1 and 2). VANTREL_SCREENSHOT_LANGUAGE names a shipped
// language (1031, 1049) to draw the windows in.
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

#include "GuiTestBase.h"
#include "app/AppFolders.h"
#include "i18n/LangConstants.h"
#include "i18n/LanguageManager.h"
#include "i18n/MessageFormat.h"
#include "ui/ChangeMainPassFormUnit.h"
#include "ui/FilesTreeView.h"
#include "ui/LanguageController.h"
#include "ui/MainFormUnit.h"
#include "ui/MainPassFormUnit.h"
#include "ui/OperationPassFormUnit.h"
#include "ui/OptionsFormUnit.h"
#include "wizard/ProgressDlgUnit.h"

using namespace vantrel;
using namespace Qt::StringLiterals;

namespace {

// LangConstant yields a std::string, and fromStdString reads it as UTF-8, so translated captions
// keep their non-ASCII letters.
QString Constant(const char* name) { return QString::fromStdString(LangConstant(name)); }

}  // namespace

// QtTest runs each private slot as one test function in declaration order; Save and the two fields
// are plain members, so they are never run as tests.
class ScreenshotsTest : public QObject {
    Q_OBJECT

public:
    // The shots go to VANTREL_SCREENSHOT_DIR when it is set and non-empty; otherwise they go to
    // the scratch folder and are discarded with it, so a plain test run still checks every page
    // for clipping.
    ScreenshotsTest() {
        const QByteArray wanted = qgetenv("VANTREL_SCREENSHOT_DIR");
        folder_ = wanted.isEmpty() ? scratch_.path() : QString::fromLocal8Bit(wanted);
        // mkpath creates any missing parent folders; a folder that cannot be made shows up as a
        // failed save in Save.
        QDir().mkpath(folder_);
    }

private:
    void Save(QWidget& window, const QString& name) {
        // A caption changed just before grows its button in the layout pass that its own
        // layout request starts, as the running program's loop does at once.
        for (int pass = 0; pass < 3; ++pass) QApplication::processEvents();
        const QStringList clipped = test::ClippedControls(window);
        QVERIFY2(clipped.isEmpty(), qPrintable(name + u": "_s + clipped.join(u' ')));
        const QPixmap shot = window.grab();
        const QString scale = QString::number(qRound(shot.devicePixelRatio()));
        QVERIFY(shot.save(folder_ + u"/"_s + name + u"@"_s + scale + u"x.png"_s));
    }

    // Owns the fallback folder; its destructor deletes the folder and every shot saved there.
    QTemporaryDir scratch_;
    QString folder_;

private slots:
    void initTestCase() {
        test::UseFixedFont();
        // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, so both
        // cases keep the default language.
        if (const int language = qEnvironmentVariableIntValue("VANTREL_SCREENSHOT_LANGUAGE")) {
            // The language files are scanned first so that SetLanguage can find the requested
            // number among them.
            LanguageManager().ScanLanguageFiles(GetProgramFolder(), "*.lng", false);
            LanguageManager().SetLanguage(language);
        }
    }
    // Puts the language manager back on 1033 whether or not initTestCase changed it.
    void cleanupTestCase() { LanguageManager().SetLanguage(1033); }

    // Shows each page directly with ShowPage rather than through a wizard, so the captions,
    // pictures and lists a wizard would fill are set here by hand before each shot.
    void MainWindowPages() {
        test::TEngineFixture engine;
        // A small folder stands in for the drives, so the picture repeats.
        const std::string drive = engine.Path(u"Documents"_s).toStdString();
        // Two folders and four one-byte files give the tree a small listing that is the same on
        // every run.
        std::filesystem::create_directories(drive + "/Projects");
        std::filesystem::create_directories(drive + "/Photos");
        for (const char* file : {"budget.xlsx", "letter.odt", "report.enc", "notes.txt"})
            std::ofstream(drive + "/" + file) << "x";

        TMainForm form;
        // Parented to the form, the controller is deleted with it.
        new TLanguageController(&form);  // as the program translates it
        // The files tree lists only the fixture folder, as a fixed drive, instead of the machine's
        // real drives.
        form.FilesTree()->SetDriveSource([drive] { return std::vector<TDriveInfo>{{drive, TDriveType::Fixed}}; });
        form.show();
        // Waiting for exposure ensures the first grab is taken of a window that is really on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        Save(form, u"page0-main"_s);

        auto* next = form.findChild<QPushButton*>(u"NextButton"_s);
        auto* back = form.findChild<QPushButton*>(u"BackButton"_s);
        auto* exit = form.findChild<QPushButton*>(u"ExitButton"_s);
        // The wizard pages show Back and Next, and Exit reads Cancel on them; these stay so until
        // the finish page.
        next->show();
        back->show();
        exit->setText(Constant("Cancel"));

        // The wizards copy their operation's picture into the choose-files and finish pages.
        const QPixmap encryptPicture = form.findChild<QLabel*>(u"EncryptBackImage"_s)->pixmap();
        form.findChild<QLabel*>(u"ChooseFileBackImage"_s)->setPixmap(encryptPicture);
        form.findChild<QLabel*>(u"FinishBackImage"_s)->setPixmap(encryptPicture);

        form.ShowPage(TMainForm::PageEncrypt);
        next->setText(Constant("Encrypt"));
        form.SetStepHint(Constant("Encrypting_files_step2"));
        Save(form, u"page1-encrypt"_s);

        next->setText(Constant("Next_"));
        form.SetStepHint(Constant("Encrypting_files_step1"));
        form.findChild<QLabel*>(u"ChooseFilesHeaderLabel"_s)->setText(Constant("Choose_files_to_encrypt"));
        form.findChild<QLabel*>(u"ChooseFilesDescLabel"_s)->setText(Constant("Choose_files_to_encrypt_full"));
        // The tree is built, its one drive expanded, and the drive's first child ticked so the
        // choose-files shot shows a ticked node.
        form.BuildDrivesTree();
        QTreeWidgetItem* root = form.FilesTree()->topLevelItem(0);
        QVERIFY(test::Expand(*form.FilesTree(), root));
        form.FilesTree()->ToggleNodeCheck(root->child(0));
        form.ShowPage(TMainForm::PageChooseFiles);
        Save(form, u"page2-choose-files"_s);

        form.ShowPage(TMainForm::PageDecrypt);
        Save(form, u"page3-decrypt"_s);
        form.ShowPage(TMainForm::PageShred);
        Save(form, u"page4-shred"_s);
        // With the storage warning, as for a selection on a copy-on-write file system and an SSD.
        form.SetShredStorageWarning(QString::fromStdString(
            FormatMessageText(LangConstant("Shred_storage_copy_on_write"), {"/home/ann/Documents", "btrfs"}) + "\n" +
            FormatMessageText(LangConstant("Shred_storage_solid_state"), {"/media/ann/USB/old.pdf", "sdb1"})));
        Save(form, u"page4-shred-storage-warning"_s);
        // Clearing the warning keeps it out of the shots that follow.
        form.SetShredStorageWarning(QString());

        auto* hidden = form.findChild<QListWidget*>(u"HiddenFilesListBox"_s);
        for (const char* path : {"/home/ann/Private", "/home/ann/diary.txt", "/media/ann/USB/"}) {
            // Items are checkable and unchecked, as a list of hidden items is before any is
            // picked.
            auto* item = new QListWidgetItem(QString::fromUtf8(path), hidden);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        form.ShowPage(TMainForm::PageHiddenList);
        Save(form, u"page5-hidden-items"_s);
        form.ShowPage(TMainForm::PagePictures);
        Save(form, u"page6-pictures"_s);

        // The finish page has no navigation buttons; Exit gets its own caption back before it is
        // hidden.
        next->hide();
        back->hide();
        exit->setText(Constant("Exit"));
        exit->hide();
        form.SetStepHint(QString());
        form.findChild<QLabel*>(u"FinishInfoLabel"_s)->setText(Constant("Encryption_completed"));
        // A literal English text, so this label reads the same in every language.
        form.findChild<QLabel*>(u"FilesLabel"_s)->setText(u"3 files were encrypted"_s);
        new QListWidgetItem(u"/home/ann/locked.doc: permission denied"_s,
                            form.findChild<QListWidget*>(u"SkippedFilesListBox"_s));
        form.ShowPage(TMainForm::PageFinish);
        Save(form, u"page7-finish"_s);
    }

    void Dialogs() {
        test::TEngineFixture engine;
        TMainPassForm mainPass;
        mainPass.show();
        // Filled so the shot shows a password field with text in it.
        mainPass.PasswordEdit->setText(u"secret"_s);
        Save(mainPass, u"dialog-main-password"_s);
        TChangeMainPassForm change;
        change.show();
        Save(change, u"dialog-new-main-password"_s);
        TOperationPassForm operation;
        // The prompt is formatted with a file name, as the file-password dialog shows it during a
        // run.
        operation.findChild<QLabel*>(u"EnterPassLabel"_s)
            ->setText(QString::fromStdString(FormatMessageText(LangConstant("Enter_valid_pass"), {"report.enc"})));
        operation.show();
        Save(operation, u"dialog-file-password"_s);
        TOptionsForm options;
        // The stub reports the shell entries as present, so the general page is drawn in that
        // state.
        options.ShellEntriesPresent = [] { return true; };
        options.ShowGeneralPage();
        Save(options, u"dialog-options-general"_s);
        options.ShowAboutPage();
        Save(options, u"dialog-options-about"_s);
        options.hide();
        // A null parent makes the progress form its own top-level window for the grab.
        TProgressForm progress(nullptr);
        progress.show();
        Save(progress, u"dialog-progress"_s);
        progress.hide();
    }
};

// QTEST_MAIN supplies main and the application object; the moc include is needed because a
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(ScreenshotsTest)
#include "Screenshots_test.moc"
