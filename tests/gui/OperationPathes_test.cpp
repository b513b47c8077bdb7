// The wizards' moves, pages and texts, driven through the main window's own controls. Runs
// that reach a worker are in WizardWorker_test.

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "../SystemQuirks.h"
#include "GuiTestBase.h"
#include "hide/HiddenConfig.h"
#include "hide/HideShowRoutines.h"
#include "platform/FileAttributes.h"
#include "ui/MainPassFormUnit.h"
#include "wizard/DecryptPath.h"
#include "wizard/EncryptPath.h"
#include "wizard/HidePath.h"
#include "wizard/OperationPathes.h"
#include "wizard/ShredPath.h"

using namespace vantrel;
using namespace Qt::StringLiterals;
using vantrel::test::TWizardBench;

// Each test builds its own TWizardBench over the shared drive folder, so the wizard and window
// state of one test goes with its bench. The started program and the two files in drive live
// across all tests.
class OperationPathesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TStartedProgram> program;
    // Set once in initTestCase under the program's home folder, and handed to every bench the
    // tests build.
    std::string drive;  // holds two files, "a.enc" and "b"
    std::string fileA;

    // Looks a named text up through ConstantText, so the data rows can carry text names instead of
    // the wording the window shows.
    static QString Constant(const char* name) { return ConstantText(name); }

private slots:
    // The program has to be started first because drive is derived from its home path. Both files
    // are written once here, and later tests rely on fileA still holding "a".
    void initTestCase() {
        program = std::make_unique<test::TStartedProgram>();
        drive = program->Home().Path() + "drive";
        fileA = drive + "/a.enc";  // listed with and without the decrypt filter
        test::WriteWhole(fileA, "a");
        test::WriteWhole(drive + "/b", "b");  // so that the drive is only partly ticked
    }
    // Resetting the pointer ends the started program after the last test has run.
    void cleanupTestCase() { program.reset(); }

    // The state table of a two-step wizard, with each wizard's pages, texts and picture.
    void TwoStepWizardMovesThroughItsPages_data() {
        // Each row gives the position passed to Choose and the page index shown on step two. It
        // also gives the caption Next takes there, both step hints, the header text name (its
        // "_full" variant names the description) and the object name of the label holding the
        // wizard's picture.
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("settingsPage");
        QTest::addColumn<QString>("lastCaption");
        QTest::addColumn<QString>("hint1");
        QTest::addColumn<QString>("hint2");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("picture");
        // Encrypt sits at position 0 and shows page 1 on its second step; decrypt and shred show
        // pages 3 and 4.
        QTest::newRow("encrypt") << 0 << 1 << "Encrypt"
                                 << "Encrypting_files_step1"
                                 << "Encrypting_files_step2"
                                 << "Choose_files_to_encrypt"
                                 << "EncryptBackImage";
        QTest::newRow("decrypt") << 1 << 3 << "Decrypt"
                                 << "Decrypting_files_step1"
                                 << "Decrypting_files_step2"
                                 << "Choose_file_to_decrypt"
                                 << "DecryptBackImage";
        QTest::newRow("shred") << 2 << 4 << "Shred"
                               << "Shredding_files_step1"
                               << "Shredding_files_step2"
                               << "Choose_files_to_shred"
                               << "ShredBackImage";
    }
    void TwoStepWizardMovesThroughItsPages() {
        QFETCH(int, position);
        QFETCH(int, settingsPage);
        QFETCH(QString, lastCaption);
        QFETCH(QString, hint1);
        QFETCH(QString, hint2);
        QFETCH(QString, header);
        QFETCH(QString, picture);
        // A fresh bench per row, so ticks and the current wizard from the previous row do not
        // carry over.
        TWizardBench bench(drive);
        auto* next = bench.Get<QPushButton>("NextButton");
        auto* back = bench.Get<QPushButton>("BackButton");
        auto* exit = bench.Get<QPushButton>("ExitButton");
        bench.window.BuildDrivesTree();
        QVERIFY(bench.Tick(fileA));  // ticks of an earlier wizard do not survive
        QCOMPARE(bench.window.CheckedCount(), 1);

        // Choosing a wizard lands all three rows on page 2 at step 0, with the single tick made
        // above cleared, which is why the count drops from 1 to 0.
        QVERIFY(bench.Choose(position));
        QCOMPARE(bench.window.CheckedCount(), 0);
        QCOMPARE(bench.window.PageIndex(), 2);
        QCOMPARE(CurrentPath()->CurrentStep, 0);
        QVERIFY(next->isVisible() && back->isVisible());
        QCOMPARE(exit->text(), QStringLiteral("&Cancel"));
        QCOMPARE(next->text(), QStringLiteral("Next"));
        QCOMPARE(bench.StepHint(), Constant(hint1.toLatin1()));
        QCOMPARE(bench.Text("ChooseFilesHeaderLabel"), Constant(header.toLatin1()));
        QCOMPARE(bench.Text("ChooseFilesDescLabel"), Constant((header + QStringLiteral("_full")).toLatin1()));
        // The row's picture label is the reference. The choose-file and finish labels must carry
        // the same picture, compared as QImage so that pixel content is what is checked.
        const QImage expected = bench.Get<QLabel>(picture.toLatin1())->pixmap().toImage();
        QVERIFY(!expected.isNull());
        QCOMPARE(bench.Get<QLabel>("ChooseFileBackImage")->pixmap().toImage(), expected);
        QCOMPARE(bench.Get<QLabel>("FinishBackImage")->pixmap().toImage(), expected);

        // Next with nothing ticked is refused where it stands.
        TMessageBox::SetNextAnswer(QMessageBox::Ok);
        // The queued Ok answers the refusal box without waiting. TakeShownTexts both checks and
        // empties the recorded texts, so the next comparison starts from nothing.
        bench.Click("NextButton");
        QCOMPARE(TMessageBox::TakeShownTexts(), QStringList{Constant("Please_select_files")});
        QCOMPARE(CurrentPath()->CurrentStep, 0);

        QVERIFY(bench.Tick(fileA));
        // The count is kept as the tree reports it rather than assumed to be 1, and is compared
        // again after Back.
        const int ticked = bench.window.CheckedCount();
        QVERIFY(ticked > 0);
        bench.Click("NextButton");
        // Step two shows the row's settingsPage, e.g. 3 for decrypt, and Next takes the row's
        // final caption, e.g. "Decrypt".
        QCOMPARE(bench.window.PageIndex(), settingsPage);
        QCOMPARE(CurrentPath()->CurrentStep, 1);
        QCOMPARE(next->text(), lastCaption);
        QCOMPARE(bench.StepHint(), Constant(hint2.toLatin1()));

        bench.Click("BackButton");
        QCOMPARE(bench.window.PageIndex(), 2);
        QCOMPARE(CurrentPath()->CurrentStep, 0);
        QCOMPARE(next->text(), QStringLiteral("Next"));
        QCOMPARE(bench.StepHint(), Constant(hint1.toLatin1()));
        QCOMPARE(bench.window.CheckedCount(), ticked);  // going back keeps the ticks

        bench.Click("BackButton");  // Back on the first step ends the wizard
        QVERIFY(!CurrentPath());
        QCOMPARE(bench.window.PageIndex(), 0);
        // With no wizard current, Next and Back are hidden and the Exit button gets its own
        // caption back.
        QVERIFY(!next->isVisible() && !back->isVisible());
        QCOMPARE(exit->text(), QStringLiteral("Exit"));
        QCOMPARE(next->text(), QStringLiteral("Next"));
        QCOMPARE(bench.StepHint(), QString());
    }

    // The last step's Next runs again on every press: two presses, two refusals.
    void LastStepRunsOnEveryPress() {
        // Encrypt is at position 0. Emptying the password field on step two makes its last step
        // refuse, and one Ok is queued for each of the two refusal boxes.
        TWizardBench bench(drive);
        QVERIFY(bench.Choose(0));
        QVERIFY(bench.Tick(fileA));
        bench.Click("NextButton");
        bench.Get<QLineEdit>("EncryptPasswordEdit")->clear();
        TMessageBox::SetNextAnswer(QMessageBox::Ok);
        TMessageBox::SetNextAnswer(QMessageBox::Ok);
        // Each press runs the last step again, so two refusals are recorded. The wizard stays on
        // step 1 and page 1, and no run starts.
        bench.Click("NextButton");
        bench.Click("NextButton");
        const QString refusal = QStringLiteral("Enter password before perfom this operation please.");
        QCOMPARE(TMessageBox::TakeShownTexts(), QStringList({refusal, refusal}));
        QCOMPARE(CurrentPath()->CurrentStep, 1);
        QCOMPARE(bench.window.PageIndex(), 1);
        QVERIFY(!bench.wizards.IsRunActive());
    }

    // Only the choose-files page holds Next back, and only while nothing is ticked there.
    void NextRefusal_data() {
        // An empty refusal in a row means Next is allowed. Only the choose-files page with a count
        // of 0 names "Please_select_files".
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("checked");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("choose files, none ticked") << int(TMainPage::ChooseFiles) << 0 << u"Please_select_files"_s;
        QTest::newRow("choose files, one ticked") << int(TMainPage::ChooseFiles) << 1 << QString();
        QTest::newRow("encryption settings, none ticked") << int(TMainPage::EncryptionSettings) << 0 << QString();
        QTest::newRow("hidden items, none ticked") << int(TMainPage::HiddenItems) << 0 << QString();
    }
    void NextRefusal() {
        QFETCH(int, page);
        QFETCH(int, checked);
        QFETCH(QString, refusal);
        // The free function is called with no window involved. The view is converted with its size
        // because a string_view need not end in a null, and an empty view gives the empty QString
        // the allowing rows expect.
        const std::string_view said = vantrel::NextRefusal(TMainPage(page), checked);
        QCOMPARE(QString::fromLatin1(said.data(), qsizetype(said.size())), refusal);
    }

    // Exit with no wizard current is the program's end; the window closes.
    void ExitWithoutAWizardClosesTheWindow() {
        // No wizard is chosen, so the Exit button acts as the program's exit and hides the window.
        TWizardBench bench(drive);
        QVERIFY(bench.window.isVisible());
        bench.Click("ExitButton");
        QVERIFY(!bench.window.isVisible());
    }

    // Position 2 is shred. After moving to step two, Exit (captioned "&Cancel" while a wizard
    // runs) ends it, and fileA still reading "a" shows nothing was shredded.
    void CancelButtonEndsTheWizard() {
        TWizardBench bench(drive);
        QVERIFY(bench.Choose(2));
        QVERIFY(bench.Tick(fileA));
        bench.Click("NextButton");
        bench.Click("ExitButton");
        QVERIFY(!CurrentPath());
        QCOMPARE(bench.window.PageIndex(), 0);
        QCOMPARE(bench.Get<QPushButton>("ExitButton")->text(), QStringLiteral("Exit"));
        QVERIFY(!bench.Get<QPushButton>("NextButton")->isVisible());
        QVERIFY(bench.window.isVisible());  // a cancelled wizard does not end the program
        QCOMPARE(test::ReadWhole(fileA), std::string("a"));
    }

    // A click unticks the box on step two; going Back and then Next enters step two again and
    // finds it ticked.
    void DeleteAfterBoxIsTickedAgainOnEachEntry() {
        TWizardBench bench(drive);
        auto* deleteAfter = bench.Get<QCheckBox>("EncryptDeleteAfterCheckBox");
        QVERIFY(bench.Choose(0));
        QVERIFY(bench.Tick(fileA));
        bench.Click("NextButton");
        QVERIFY(deleteAfter->isChecked());
        QTest::mouseClick(deleteAfter, Qt::LeftButton);
        QVERIFY(!deleteAfter->isChecked());
        bench.Click("BackButton");
        bench.Click("NextButton");
        QVERIFY(deleteAfter->isChecked());
    }

    // The filter is on for as long as the decrypt wizard lives, however it ends.
    void DecryptFilterFollowsTheWizard() {
        // The same tree is checked across three ways of ending the decrypt wizard: Exit, Back on
        // step 0, and starting another wizard over it.
        TWizardBench bench(drive);
        TFilesTreeView& tree = *bench.window.FilesTree();
        QVERIFY(bench.Choose(1));
        QVERIFY(tree.DecryptFilter());
        bench.Click("ExitButton");
        QVERIFY(!tree.DecryptFilter());

        QVERIFY(bench.Choose(1));
        QVERIFY(tree.DecryptFilter());
        bench.Click("BackButton");
        QVERIFY(!CurrentPath());
        QVERIFY(!tree.DecryptFilter());

        QVERIFY(bench.Choose(1));
        // StartWizard(0) replaces decrypt with encrypt directly: the filter is off, page 2 is
        // shown and the current path is a TEncryptPath.
        bench.wizards.StartWizard(0);  // a new wizard ends the current one first
        QVERIFY(!tree.DecryptFilter());
        QCOMPARE(bench.window.PageIndex(), 2);
        QVERIFY(dynamic_cast<TEncryptPath*>(CurrentPath()));
    }

    // Cancelling the main password leaves the window as it was; giving it sets the window up.
    void HideAndShowAskTheMainPasswordFirst_data() {
        // Positions 3 and 4 are hide and show, opening on pages 2 and 5 after the password. Both
        // are one-step wizards, so Next already carries the final caption.
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::newRow("hide") << 3 << 2 << "Hide"
                              << "Hiding files - Step 1 of 1";
        QTest::newRow("show") << 4 << 5 << "Show"
                              << "Showing files - Step 1 of 1";
    }
    void HideAndShowAskTheMainPasswordFirst() {
        QFETCH(int, position);
        QFETCH(int, page);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        TWizardBench bench(drive);
        bench.window.BuildDrivesTree();
        QVERIFY(bench.Tick(fileA));  // whether the wizard builds the tree afresh
        int prompts = 0;
        // The first prompt is answered with no text, which is the cancelling case the data comment
        // describes; prompts counts how many times the dialog came up.
        test::WhenModal<TMainPassForm>([&](TMainPassForm* dialog) {
            ++prompts;
            test::AnswerPasswordDialog(dialog, std::nullopt);
        });
        // Choose is given a condition to wait for, here that the one prompt has been seen and
        // answered.
        QVERIFY(bench.Choose(position, [&] { return prompts == 1; }));
        // Lets pending events run before the window's state is checked against the cancelled
        // start.
        QApplication::processEvents();
        QVERIFY(!CurrentPath());
        QCOMPARE(bench.window.PageIndex(), 0);
        QVERIFY(!bench.Get<QPushButton>("NextButton")->isVisible());
        QCOMPARE(bench.Get<QPushButton>("ExitButton")->text(), QStringLiteral("Exit"));
        // The tick made before the cancelled start survives, since no wizard took over the tree.
        QCOMPARE(bench.window.CheckedCount(), 1);
        // After a cancelled hide, HideRefused is expected to be set; the successful hide below
        // expects it cleared.
        if (position == 3) QVERIFY(HideRefused);

        // A wrong password is refused with a message and asked again; the right one goes on.
        TMessageBox::SetNextAnswer(QMessageBox::Ok);
        // The handler for the second prompt is registered from inside the first, so it is armed
        // only once the wrong answer has been given. Together with the cancelled prompt above,
        // prompts ends at 3.
        test::WhenModal<TMainPassForm>([&](TMainPassForm* dialog) {
            ++prompts;
            test::AnswerPasswordDialog(dialog, QStringLiteral("not it"));
            test::WhenModal<TMainPassForm>([&](TMainPassForm* again) {
                ++prompts;
                test::AnswerPasswordDialog(again, QStringLiteral("main"));
            });
        });
        QVERIFY(bench.Choose(position));
        QCOMPARE(prompts, 3);
        QCOMPARE(TMessageBox::TakeShownTexts(), QStringList{Constant("Wrong_password")});
        QCOMPARE(bench.window.PageIndex(), page);
        QCOMPARE(bench.Get<QPushButton>("NextButton")->text(), caption);
        QCOMPARE(bench.StepHint(), hint);
        QCOMPARE(bench.Get<QLabel>("ChangeMainPassLabel1")->isVisibleTo(&bench.window), position == 3);
        // Hide starts from an unticked tree, dropping the earlier tick; show keeps its count of 1.
        QCOMPARE(bench.window.CheckedCount(), position == 3 ? 0 : 1);  // show leaves the tree alone
        if (position == 3) QVERIFY(!HideRefused);

        // A one-step wizard is on its first step, so Back ends it and hides the hide-only label
        // again.
        bench.Click("BackButton");  // one step: Back ends it
        QVERIFY(!CurrentPath());
        QVERIFY(!bench.Get<QLabel>("ChangeMainPassLabel1")->isVisibleTo(&bench.window));
    }

    // Show at position 4 with no hidden item ticked finishes at once on page 7, reporting "0 file
    // was shown". Exit stays hidden there until FinishButton returns to page 0.
    void ShowWithNothingTickedCountsZero() {
        TWizardBench bench(drive);
        test::WhenModal<TMainPassForm>(
            [](TMainPassForm* dialog) { test::AnswerPasswordDialog(dialog, QStringLiteral("main")); });
        QVERIFY(bench.Choose(4));
        bench.Click("NextButton");
        QVERIFY(!CurrentPath());
        QCOMPARE(bench.window.PageIndex(), 7);
        QCOMPARE(bench.Text("FinishInfoLabel"), QStringLiteral("Show operation completed"));
        QCOMPARE(bench.Text("FilesLabel"), QStringLiteral("0 file was shown"));
        QVERIFY(!bench.Get<QPushButton>("ExitButton")->isVisible());
        bench.Click("FinishButton");
        QCOMPARE(bench.window.PageIndex(), 0);
        QVERIFY(bench.Get<QPushButton>("ExitButton")->isVisible());
    }

    // vantrel-cli or a second window hides a file while this window is open: the next show
    // wizard lists it, and no longer lists what such a run has shown meanwhile.
    void ShowListsWhatOtherRunsChangedSinceTheStart() {
        // Kept and gone are hidden by this process. A second THiddenConfig loaded from the same
        // store then records added without hiding it and drops gone, so a show wizard started
        // afterwards must list kept and added only.
        const std::string folder = program->Home().Path() + "others/";
        const std::string kept = folder + "kept", gone = folder + "gone", added = folder + "added";
        for (const std::string& file : {kept, gone, added}) test::WriteWhole(file, "x");
        HideFile(kept);
        HideFile(gone);
        THiddenConfig other;  // another run, on the same file
        other.Load();
        QVERIFY(other.AddItem(0, added));
        QVERIFY(other.DeleteItem(THiddenItem{0, gone}));

        TWizardBench bench(drive);
        test::WhenModal<TMainPassForm>(
            [](TMainPassForm* dialog) { test::AnswerPasswordDialog(dialog, QStringLiteral("main")); });
        QVERIFY(bench.Choose(4));
        auto* list = bench.Get<QListWidget>("HiddenFilesListBox");
        QStringList listed;
        // The listed texts are collected first so that cleanup can run before the only comparison.
        for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();

        // Left as found before comparing, so that a failure here spoils no later test.
        bench.Click("ExitButton");
        // Unhides kept, returning it to its state before the test.
        ShowItem(THiddenItem{0, kept});
        // The other config is re-read so that its deletion of added applies to the store as it now
        // stands.
        other.Reload();
        other.DeleteItem(THiddenItem{0, added});  // recorded only, never hidden
        // Gone was dropped from the record while its file stayed hidden, so it is unhidden on disk
        // directly, expecting 0.
        QCOMPARE(CoreUnhide(gone), 0);
        // Brings the process's store back in line with the file for the tests that follow.
        HiddenItemsStore->Reload();
        QCOMPARE(listed, (QStringList{QString::fromStdString(kept), QString::fromStdString(added)}));
    }

    // Rows 1 and 2 (B and C) are ticked; before Show is pressed another run shows item 0.
    // The rows show the items they were listed for, not what stands at their positions now.
    void ShowTakesTheListedItemsWhateverTheirPositionsNow() {
        // Four files hidden in order A, B, C, D stand at positions 0 to 3 in the list.
        const std::string folder = program->Home().Path() + "show/";
        std::vector<std::string> files;
        for (const char* name : {"A", "B", "C", "D"}) {
            files.push_back(folder + name);
            test::WriteWhole(files.back(), "x");
            HideFile(files.back());
        }
        TWizardBench bench(drive);
        test::WhenModal<TMainPassForm>(
            [](TMainPassForm* dialog) { test::AnswerPasswordDialog(dialog, QStringLiteral("main")); });
        QVERIFY(bench.Choose(4));
        auto* list = bench.Get<QListWidget>("HiddenFilesListBox");
        QCOMPARE(list->count(), 4);
        // Rows 1 and 2 are B and C when ticked.
        list->item(1)->setCheckState(Qt::Checked);
        list->item(2)->setCheckState(Qt::Checked);

        THiddenConfig other;  // another run, on the same file
        other.Load();
        // A is unhidden on disk and dropped from position 0 by another config, which moves B, C
        // and D to positions 0 to 2. Taking rows by position would now show C and D; the checks
        // below expect B and C.
        QCOMPARE(CoreUnhide(files[0]), 0);
        other.DeleteItem(0);

        bench.Click("NextButton");
        QCOMPARE(bench.window.PageIndex(), 7);
        QCOMPARE(bench.Text("FilesLabel"), QStringLiteral("2 files were shown"));
        QCOMPARE(test::AttributesOf(files[1]), kFileAttributeNormal);
        QCOMPARE(test::AttributesOf(files[2]), kFileAttributeNormal);
        // D keeps its hidden attribute and, after the reload, is the one item left in the store.
        QVERIFY(GetFileAttributesOf(files[3]) & kFileAttributeHidden);  // D was not ticked
        HiddenItemsStore->Reload();
        QCOMPARE(HiddenItemsStore->ItemCount(), std::size_t(1));
        QCOMPARE(HiddenItemsStore->Item(0).FilePath, files[3]);
        // Shows D again so that no hidden file outlives the test.
        ShowItem(HiddenItemsStore->Item(0));
        bench.Click("FinishButton");
    }

    // Only the exact registered text matches. A capital letter, a missing slash or a trailing
    // space gives no class, and "/show" is not registered, so it finds none.
    void FindPathByParameterIsExact_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("found");
        QTest::newRow("encrypt") << "/encrypt"
                                 << "TEncryptPath";
        QTest::newRow("decrypt") << "/decrypt"
                                 << "TDecryptPath";
        QTest::newRow("shred") << "/shred"
                               << "TShredPath";
        QTest::newRow("hide") << "/hide"
                              << "THidePath";
        QTest::newRow("case") << "/Encrypt"
                              << "";
        QTest::newRow("no slash") << "encrypt"
                                  << "";
        QTest::newRow("show is not registered") << "/show"
                                                << "";
        QTest::newRow("longer") << "/encrypt "
                                << "";
    }
    void FindPathByParameterIsExact() {
        QFETCH(QString, argument);
        QFETCH(QString, found);
        TWizardBench bench(drive);  // registers the kinds while it lives
        const TOperationPathClass* pathClass = FindPathByParameter(argument.toStdString());
        // A null result is mapped to an empty QString, which matches the rows expecting "".
        QCOMPARE(pathClass ? QString::fromLatin1(pathClass->ClassName) : QString(), found);
    }
};

// Creates the application object and runs every private slot of the test class in order.
QTEST_MAIN(OperationPathesTest)
#include "OperationPathes_test.moc"
