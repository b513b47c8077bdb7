// Whole runs through the wizards: clicks and keys on the program's own windows, a worker on its
// own thread, the file-password dialog answered while the worker waits, cancel and quit during
// a run.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>

#include "../SystemQuirks.h"
#include "GuiTestBase.h"
#include "app/CmdLineActivate.h"
#include "encryption/CryptoAlgorithms.h"
#include "hide/HiddenConfig.h"
#include "i18n/LangConstants.h"
#include "i18n/MessageFormat.h"
#include "operations/FilesIterationCallbacks.h"
#include "operations/FilesIterationThread.h"
#include "platform/FileAttributes.h"
#include "platform/Files.h"
#include "ui/ChangeMainPassFormUnit.h"
#include "ui/MainPassFormUnit.h"
#include "ui/OperationPassFormUnit.h"
#include "wizard/EncryptPath.h"
#include "wizard/HidePath.h"
#include "wizard/OperationPathes.h"
#include "wizard/ProgressDlgUnit.h"

using namespace vantrel;
using vantrel::test::Listing;
using vantrel::test::ReadWhole;
using vantrel::test::TWizardBench;
using vantrel::test::WriteWhole;

namespace {

// A path as the files tree hands it on: the system's separator between the names.
std::string AsTheTreeWritesIt(std::string path) {
    std::replace(path.begin(), path.end(), '/', kPathSeparator);
    return path;
}

constexpr int RunTimeout = 20000;
int AllAtOnce() { return AlgorithmCount() - 1; }

QStringList Names(std::initializer_list<const char*> names) {
    QStringList list;
    for (const char* name : names) list << QString::fromUtf8(name);
    return list;
}

void EncryptWithEngine(const std::string& file, const char* password) {
    AlgorithmAt(0).EncryptFile(file, ByteString::FromAscii(password), nullptr, nullptr, nullptr);
}

// Opens an .enc file again with the engine; the stored name comes back beside it.
bool DecryptWithEngine(const std::string& encFile, const char* password) {
    const std::string head = ReadWhole(encFile).substr(0, 3);
    TCryptoAlgorithm* algorithm = FindAlgorithmByTag(reinterpret_cast<const std::uint8_t*>(head.data()));
    return algorithm && algorithm->DecryptFile(encFile, ByteString::FromAscii(password), nullptr, nullptr, nullptr) ==
                            TCryptoResult::Completed;
}

// Big enough that an all-at-once run lasts seconds, so it can be stopped midway.
std::string LargeContent() {
    std::string content(8 << 20, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = char(i * 2654435761u >> 24);
    return content;
}

// The file-password dialog, answered in turn as a user would once it is up: a text typed and OK,
// or Cancel for none. What it asked is kept in `prompts`.
void AnswerFilePasswords(std::vector<std::optional<QString>> answers, QStringList* prompts = nullptr) {
    if (answers.empty()) return;
    test::WhenModal<TOperationPassForm>([answers, prompts](TOperationPassForm* dialog) mutable {
        if (prompts) *prompts << dialog->findChild<QLabel*>(QStringLiteral("EnterPassLabel"))->text();
        const std::optional<QString> answer = answers.front();
        answers.erase(answers.begin());
        AnswerFilePasswords(answers, prompts);
        test::AnswerPasswordDialog(dialog, answer);
    });
}

void AnswerMainPassword() {
    test::WhenModal<TMainPassForm>(
        [](TMainPassForm* dialog) { test::AnswerPasswordDialog(dialog, QStringLiteral("main")); });
}

}  // namespace

class WizardWorkerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TStartedProgram> program;
    std::string drive;  // the files tree's one drive
    std::string dir;    // a fresh folder on it for each test

    // Runs the event loop until the program is asked to quit; false when it never is.
    static bool RunUntilQuit(const std::function<void()>& start) {
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(2); });
        guard.start(RunTimeout);
        QTimer::singleShot(0, qApp, start);
        return QCoreApplication::exec() == 0;
    }

    void WaitForRunEnd(TWizardBench& bench) { QTRY_VERIFY_WITH_TIMEOUT(!bench.wizards.IsRunActive(), RunTimeout); }
    // The wizard from the operation list, one file or folder ticked, Next.
    // False when the wizard did not start or the path was not ticked (the case has failed).
    [[nodiscard]] bool ChooseAndGo(TWizardBench& bench, int position, const std::string& path) {
        if (!bench.Choose(position) || !bench.Tick(path)) return false;
        bench.Click("NextButton");
        return true;
    }

private slots:
    void initTestCase() {
        program = std::make_unique<test::TStartedProgram>();
        drive = program->Home().Path() + "drive";
    }
    void cleanupTestCase() { program.reset(); }
    void init() {
        static int n = 0;
        dir = drive + "/run" + std::to_string(++n) + "/";
        std::filesystem::create_directories(dir);
        HiddenItemsStore->SetPassword("main");
        while (HiddenItemsStore->ItemCount() > 0) HiddenItemsStore->DeleteItem(0);
    }
    void cleanup() {
        SetActivatedFromCommandLine(false);
        ResetProgramArguments();
        ClearCmdLineFiles();
    }

    // Keyboard and mouse only: the operation list, a folder ticked in the tree, the
    // algorithm, the password typed, Encrypt.
    void WholeEncryptionByClicks() {
        WriteWhole(dir + "a.txt", "alpha");
        WriteWhole(dir + "b.txt", "bravo");
        TWizardBench bench(drive);
        QVERIFY(ChooseAndGo(bench, 0, dir));
        QCOMPARE(bench.window.PageIndex(), 1);
        auto* algorithms = bench.Get<QComboBox>("EncryptAlgorithmComboBox");
        algorithms->setFocus();
        for (int i = 0; i < 3; ++i) QTest::keyClick(algorithms, Qt::Key_Down);
        QCOMPARE(algorithms->currentIndex(), 3);
        QTest::keyClicks(bench.Get<QLineEdit>("EncryptPasswordEdit"), QStringLiteral("s3cret"));
        bench.Click("NextButton");
        WaitForRunEnd(bench);

        QCOMPARE(bench.window.PageIndex(), 7);
        QVERIFY(!CurrentPath());
        QCOMPARE(bench.Text("FinishInfoLabel"), QStringLiteral("Encryption completed"));
        QCOMPARE(bench.Text("FilesLabel"), QStringLiteral("2 files were encrypted"));
        QVERIFY(!bench.Get<QPushButton>("ExitButton")->isVisible());
        QVERIFY(bench.Get<QPushButton>("FinishButton")->isVisible());
        QVERIFY(!bench.Get<QListWidget>("SkippedFilesListBox")->isVisibleTo(&bench.window));
        QVERIFY(!bench.wizards.ProgressForm().isVisible());
        QCOMPARE(bench.window.windowTitle(), QStringLiteral("Vantrel"));
        // The delete-after box was ticked on entry: only the encrypted files are left.
        QCOMPARE(Listing(dir), Names({"a.txt.enc", "b.txt.enc"}));
        QVERIFY(DecryptWithEngine(dir + "a.txt.enc", "s3cret"));
        QVERIFY(DecryptWithEngine(dir + "b.txt.enc", "s3cret"));
        QCOMPARE(ReadWhole(dir + "a.txt"), std::string("alpha"));
        QCOMPARE(ReadWhole(dir + "b.txt"), std::string("bravo"));
        QCOMPARE(TMessageBox::TakeShownTexts(), QStringList());

        // Enter presses Finish, and the main page is back.
        QTest::keyClick(&bench.window, Qt::Key_Return);
        QCOMPARE(bench.window.PageIndex(), 0);
    }

    // A wrong password brings the dialog with the file's name; a wrong answer brings it
    // again, the right one opens the file and the run goes on.
    void DecryptionAsksForTheFilesPassword() {
        WriteWhole(dir + "memo.txt", "the memo");
        EncryptWithEngine(dir + "memo.txt", "right");
        std::filesystem::remove(dir + "memo.txt");
        TWizardBench bench(drive);
        QStringList prompts;
        AnswerFilePasswords({QStringLiteral("still wrong"), QStringLiteral("right")}, &prompts);
        QVERIFY(ChooseAndGo(bench, 1, dir + "memo.txt.enc"));
        bench.Get<QLineEdit>("DecryptPasswordEdit")->setText(QStringLiteral("wrong"));
        bench.Get<QCheckBox>("DecryptDeleteAfterCryptCheckBox")->setChecked(false);
        bench.Click("NextButton");
        WaitForRunEnd(bench);

        QCOMPARE(prompts.size(), 2);
        for (const QString& prompt : prompts)
            QVERIFY2(prompt.contains(QStringLiteral("memo.txt.enc")), qPrintable(prompt));
        QCOMPARE(bench.window.PageIndex(), 7);
        QCOMPARE(bench.Text("FilesLabel"), QStringLiteral("1 file was decrypted"));
        QCOMPARE(ReadWhole(dir + "memo.txt"), std::string("the memo"));
        QVERIFY(!bench.window.FilesTree()->DecryptFilter());
        // No password stays in the dialog for the next time it opens.
        QCOMPARE(OperationPassForm->PasswordEdit->text(), QString());
    }

    // Only the files done are counted; the ones left alone are listed with the reason.
    void FinishPageCountsOnlyTheFilesDone() {
        for (const char* name : {"one.txt", "two.txt", "plain.enc"}) WriteWhole(dir + name, name);
        EncryptWithEngine(dir + "one.txt", "right");
        EncryptWithEngine(dir + "two.txt", "other");
        std::filesystem::remove(dir + "one.txt");
        std::filesystem::remove(dir + "two.txt");
        TWizardBench bench(drive);
        AnswerFilePasswords({std::nullopt});
        QVERIFY(bench.Choose(1));
        QVERIFY(bench.Tick(dir + "one.txt.enc"));
        QVERIFY(bench.Tick(dir + "two.txt.enc"));
        QVERIFY(bench.Tick(dir + "plain.enc"));  // no tag: a message while the worker waits
        bench.Click("NextButton");
        bench.Get<QLineEdit>("DecryptPasswordEdit")->setText(QStringLiteral("right"));
        bench.Get<QCheckBox>("DecryptDeleteAfterCryptCheckBox")->setChecked(false);
        TMessageBox::SetNextAnswer(QMessageBox::Ok);
        bench.Click("NextButton");
        WaitForRunEnd(bench);

        const QStringList shown = TMessageBox::TakeShownTexts();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].contains(QStringLiteral("plain.enc")));
        QCOMPARE(bench.Text("FilesLabel"), QStringLiteral("1 file was decrypted"));
        auto* skipped = bench.Get<QListWidget>("SkippedFilesListBox");
        QVERIFY(skipped->isVisibleTo(&bench.window));
        QCOMPARE(skipped->count(), 2);
        QVERIFY(skipped->item(0)->text().contains(QStringLiteral("plain.enc")));
        QVERIFY(skipped->item(1)->text().contains(QStringLiteral("two.txt.enc")));
        QCOMPARE(Listing(dir), Names({"one.txt", "one.txt.enc", "plain.enc", "two.txt.enc"}));

        // The next finish page lists nothing left out.
        bench.Click("FinishButton");
        WriteWhole(dir + "next.txt", "next");
        QVERIFY(ChooseAndGo(bench, 2, dir + "next.txt"));
        bench.Click("NextButton");
        WaitForRunEnd(bench);
        QCOMPARE(bench.window.PageIndex(), 7);
        QVERIFY(!skipped->isVisibleTo(&bench.window));
    }

    // A wizard opened by the command line takes the list file's paths; the end of its run
    // ends the program instead of showing the finish page.
    void CommandLineEncryptEndsTheProgram() {
        WriteWhole(dir + "x.txt", "x");
        WriteWhole(dir + "y.txt", "y");
        WriteWhole(CmdLineListFile(), dir + "x.txt\n" + dir + "y.txt\n");
        SetProgramArguments({"/encrypt"});
        TWizardBench bench(drive);  // its first activation reads the command line
        QTRY_COMPARE(bench.window.PageIndex(), 1);
        QVERIFY(IsActivatedFromCommandLine());
        QVERIFY(!bench.Get<QPushButton>("BackButton")->isVisible());
        bench.Get<QLineEdit>("EncryptPasswordEdit")->setText(QStringLiteral("pw"));
        QVERIFY(RunUntilQuit([&] { bench.Click("NextButton"); }));
        QVERIFY(!CurrentPath());
        QVERIFY(bench.window.PageIndex() != 7);
        QCOMPARE(Listing(dir), Names({"x.txt.enc", "y.txt.enc"}));
        QVERIFY(CmdLineFiles().empty());  // they belonged to that run
    }

    void CommandLineHideStartsAtOnce() {
        WriteWhole(dir + "h", "h");
        WriteWhole(CmdLineListFile(), dir + "h\n");
        SetProgramArguments({"-debug", "/hide"});
        int prompts = 0;
        test::WhenModal<TMainPassForm>([&](TMainPassForm* dialog) {
            ++prompts;
            test::AnswerPasswordDialog(dialog, QStringLiteral("main"));
        });
        std::optional<TWizardBench> bench;
        QVERIFY(RunUntilQuit([&] { bench.emplace(drive); }));
        QCOMPARE(prompts, 1);
        QVERIFY(HiddenItemsStore->FindItem(dir + "h"));
#ifdef _WIN32
        QVERIFY(GetFileAttributesOf(dir + "h") & kFileAttributeHidden);
#else
        QVERIFY(ReadWhole(dir + ".hidden").find('h') != std::string::npos);
#endif
    }

    // The first activation settles what the store lacks before the command line's wizard
    // starts: a damaged store is reported, then a first main password is asked for.
    void FirstActivationSettlesTheStoreBeforeTheCommandLine_data() {
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("typed");  // twice into the new-password dialog; empty: Cancel
        QTest::newRow("one stored") << false << true << QString();
        QTest::newRow("none stored") << false << false << QStringLiteral("first");
        QTest::newRow("none stored, not given") << false << false << QString();
        QTest::newRow("damaged") << true << true << QStringLiteral("new");
    }
    void FirstActivationSettlesTheStoreBeforeTheCommandLine() {
        QFETCH(bool, damaged);
        QFETCH(bool, stored);
        QFETCH(QString, typed);
        // The later cases get a store that was read whole.
        struct TFreshStore {
            ~TFreshStore() {
                HiddenItemsStore = std::make_unique<THiddenConfig>();
                HiddenItemsStore->Load();
            }
        } fresh;
        if (!stored) HiddenItemsStore->SetPassword("");
        const std::string garbage = "[Password]\nPassword=main\nthese are my notes\n";
        if (damaged) {
            WriteWhole(GetStoreFileName(), garbage);
            HiddenItemsStore = std::make_unique<THiddenConfig>();
            HiddenItemsStore->Load();
        }
        const std::optional<std::string> aside = HiddenItemsStore->DamagedCopy();
        QCOMPARE(aside.has_value(), damaged);
        WriteWhole(dir + "old.txt", "x");
        WriteWhole(CmdLineListFile(), dir + "old.txt\n");
        SetProgramArguments({"/shred"});

        TProgramWindows windows;
        windows.mainForm.FilesTree()->SetDriveSource([this] {
            return std::vector<TDriveInfo>{{drive, TDriveType::Fixed}};
        });
        if (damaged) TMessageBox::SetNextAnswer(QMessageBox::Ok);
        const bool ask = damaged || !stored;
        QStringList shownBefore;
        int pageBefore = -1;
        bool asked = false;
        if (ask)
            test::WhenModal<TChangeMainPassForm>(
                [&](TChangeMainPassForm* dialog) {
                    shownBefore = TMessageBox::TakeShownTexts();
                    pageBefore = windows.mainForm.PageIndex();
                    if (typed.isEmpty()) {
                        test::AnswerPasswordDialog(dialog, std::nullopt);
                        return;
                    }
                    dialog->AgainPasswordEdit->setText(typed);
                    test::AnswerPasswordDialog(dialog, typed);
                },
                &asked);
        windows.mainForm.show();
        windows.mainForm.activateWindow();
        // Then the command line's shred wizard, on its settings page.
        QTRY_COMPARE(windows.mainForm.PageIndex(), 4);
        QCOMPARE(asked, ask);
        if (damaged) {
            QCOMPARE(shownBefore,
                     QStringList{QString::fromStdString(FormatMessageText(LangConstant("Store_damaged"), {*aside}))});
            QCOMPARE(ReadWhole(*aside), garbage);
        }
        if (ask) QCOMPARE(pageBefore, 0);
        QVERIFY(TMessageBox::TakeShownTexts().isEmpty());
        if (!typed.isEmpty())
            QVERIFY(HiddenItemsStore->CheckPassword(typed.toStdString()));
        else
            QCOMPARE(HiddenItemsStore->HasPassword(), stored);
    }

    void CommandLineThatStartsNothing_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("listFile");
        QTest::addColumn<int>("page");
        QTest::newRow("upper case") << "/ENCRYPT" << true << 0;
        QTest::newRow("no slash") << "encrypt" << true << 0;
        QTest::newRow("show") << "/show" << true << 0;
        QTest::newRow("hide refused") << "/hide" << true << 0;
        QTest::newRow("no list file") << "/shred" << false << 4;
    }
    void CommandLineThatStartsNothing() {
        QFETCH(QString, argument);
        QFETCH(bool, listFile);
        QFETCH(int, page);
        std::filesystem::remove(CmdLineListFile());
        if (listFile) WriteWhole(CmdLineListFile(), dir + "nothing\n");
        SetProgramArguments({argument.toStdString()});
        const bool hide = argument == QStringLiteral("/hide");
        bool refused = false;
        if (hide)
            test::WhenModal<TMainPassForm>([&](TMainPassForm* dialog) {
                test::AnswerPasswordDialog(dialog, std::nullopt);
                refused = true;
            });
        TWizardBench bench(drive);
        TMessageBox::SetNextAnswer(QMessageBox::Ok);
        // Its first activation reads the command line.
        QVERIFY(QTest::qWaitForWindowActive(&bench.window));
        QTest::qWait(20);
        QCOMPARE(refused, hide);
        QCOMPARE(bench.window.PageIndex(), page);
        QVERIFY(!IsActivatedFromCommandLine());
        QVERIFY(!bench.wizards.IsRunActive());
        QCOMPARE(TMessageBox::TakeShownTexts().size(), listFile ? 0 : 1);  // the list file's error
        if (hide) QVERIFY(HideRefused);
        QCOMPARE(Listing(dir), QStringList());
    }

    void ShredRemovesTheFile() {
        WriteWhole(dir + "old.txt", std::string(70000, 'x'));
        WriteWhole(dir + "keep.txt", "keep");
        TWizardBench bench(drive);
        QVERIFY(ChooseAndGo(bench, 2, dir + "old.txt"));
        QCOMPARE(bench.window.PageIndex(), 4);
        bench.Get<QComboBox>("ShredAlgorithmComboBox")->setCurrentIndex(1);
        bench.Click("NextButton");
        WaitForRunEnd(bench);
        QCOMPARE(bench.Text("FinishInfoLabel"), QStringLiteral("Shredding completed"));
        QCOMPARE(bench.Text("FilesLabel"), QStringLiteral("1 file was shredded"));
        QCOMPARE(Listing(dir), Names({"keep.txt"}));
    }

    // Links in a ticked folder are neither followed nor shredded; the finish page lists them.
    void ShreddingAFolderLeavesItsLinksAndSaysSo() {
        if (test::UnderWine()) QSKIP("Wine makes no symbolic links");
        WriteWhole(dir + "s/a", "a");
        WriteWhole(dir + "outside/secret", "keep me");
        std::filesystem::create_symlink(dir + "outside/secret", dir + "s/file-link");
        std::filesystem::create_directory_symlink(dir + "outside", dir + "s/folder-link");
        TWizardBench bench(drive);
        QVERIFY(ChooseAndGo(bench, 2, dir + "s"));
        bench.Click("NextButton");
        WaitForRunEnd(bench);
        QCOMPARE(bench.Text("FilesLabel"), QStringLiteral("1 file was shredded"));
        auto* skipped = bench.Get<QListWidget>("SkippedFilesListBox");
        QVERIFY(skipped->isVisibleTo(&bench.window));
        QCOMPARE(skipped->count(), 2);
        QVERIFY(skipped->item(0)->text().contains(QStringLiteral("file-link is a link")));
        QVERIFY(skipped->item(1)->text().contains(QStringLiteral("folder-link is a link")));
        QCOMPARE(Listing(dir + "s"), Names({"file-link", "folder-link"}));
        QCOMPARE(ReadWhole(dir + "outside/secret"), std::string("keep me"));
    }

    // Storage where overwriting does not reach earlier copies: the settings page says so, naming
    // the file system, and Shred asks first; No leaves the file, Yes shreds it.
    void ShreddingWarnsAboutCopyOnWriteStorageAndAsks() {
        const std::string file = dir + "diary.txt";
        WriteWhole(file, "dear diary");
        struct TRestore {
            ~TRestore() { test::AssumePlainStorage(); }
        } restore;
        // The tick may take the folder or the drive whole (when the file is all they hold); the
        // warning names whichever path of the selection lies there.
        SetOverwriteConcernSource([this](const std::string& path) {
            return path.rfind(drive, 0) == 0 ? TOverwriteConcern{TOverwriteConcernKind::CopyOnWrite, "btrfs", 7}
                                             : TOverwriteConcern{};
        });
        TWizardBench bench(drive);
        QVERIFY(ChooseAndGo(bench, 2, file));
        auto* label = bench.Get<QLabel>("ShredStorageWarningLabel");
        QVERIFY(label->isVisibleTo(&bench.window));
        QVERIFY2(label->text().contains(QStringLiteral("btrfs")), qPrintable(label->text()));
        QVERIFY(label->text().startsWith(QString::fromStdString(drive)));
        QVERIFY(label->text().contains(QStringLiteral(" is on a btrfs file system, ")));
        QCOMPARE(label->accessibleName(), label->text());

        TMessageBox::SetNextAnswer(QMessageBox::No);
        bench.Click("NextButton");
        QVERIFY(!bench.wizards.IsRunActive());
        QStringList shown = TMessageBox::TakeShownTexts();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].startsWith(label->text()));
        QVERIFY(shown[0].endsWith(QStringLiteral("Shred anyway?")));
        QCOMPARE(ReadWhole(file), std::string("dear diary"));

        TMessageBox::SetNextAnswer(QMessageBox::Yes);
        bench.Click("NextButton");
        WaitForRunEnd(bench);
        QCOMPARE(bench.Text("FilesLabel"), QStringLiteral("1 file was shredded"));
        QVERIFY(!std::filesystem::exists(file));
        QCOMPARE(TMessageBox::TakeShownTexts().size(), 1);
        test::AssumePlainStorage();  // as if the file system had changed

        // Plain storage: no warning, no question.
        bench.Click("FinishButton");
        WriteWhole(file, "again");
        QVERIFY(ChooseAndGo(bench, 2, file));
        QVERIFY(!label->isVisibleTo(&bench.window));
        bench.Click("NextButton");
        WaitForRunEnd(bench);
        QCOMPARE(TMessageBox::TakeShownTexts(), QStringList());
        QVERIFY(!std::filesystem::exists(file));
    }

    // A name that is not UTF-8 ("café" in Latin-1) shows with U+FFFD in the tree; ticked there,
    // it is the very file that the worker shreds or decrypts.
    void NamesThatAreNotUtf8AreProcessed() {
#ifdef _WIN32
        QSKIP("Windows names are UTF-16 and hold no control characters");
#endif
        const std::string latin1 = dir + "caf\xe9.txt";
        WriteWhole(latin1, std::string(70000, 'x'));
        WriteWhole(dir + "keep.txt", "keep");
        TWizardBench bench(drive);
        QVERIFY(ChooseAndGo(bench, 2, latin1));       // the bench finds the node by the text it shows
        TMessageBox::SetNextAnswer(QMessageBox::Ok);  // would answer the error of a run that failed
        bench.Click("NextButton");
        WaitForRunEnd(bench);
        QCOMPARE(TMessageBox::TakeShownTexts(), QStringList());
        TMessageBox::Reset();
        QCOMPARE(bench.Text("FilesLabel"), QStringLiteral("1 file was shredded"));
        QCOMPARE(Listing(dir), Names({"keep.txt"}));
        bench.Click("FinishButton");

        WriteWhole(dir + "memo.txt", "the memo");
        EncryptWithEngine(dir + "memo.txt", "pw");
        std::filesystem::remove(dir + "memo.txt");
        std::filesystem::rename(dir + "memo.txt.enc", latin1 + ".enc");
        QVERIFY(ChooseAndGo(bench, 1, latin1 + ".enc"));
        bench.Get<QLineEdit>("DecryptPasswordEdit")->setText(QStringLiteral("pw"));
        bench.Get<QCheckBox>("DecryptDeleteAfterCryptCheckBox")->setChecked(false);
        TMessageBox::SetNextAnswer(QMessageBox::Ok);
        bench.Click("NextButton");
        WaitForRunEnd(bench);
        QCOMPARE(TMessageBox::TakeShownTexts(), QStringList());
        TMessageBox::Reset();
        QCOMPARE(bench.Text("FilesLabel"), QStringLiteral("1 file was decrypted"));
        QCOMPARE(ReadWhole(dir + "memo.txt"), std::string("the memo"));
    }

    // A name holding a bell and an escape sequence is shown with them escaped, in the message
    // box and on the finish page alike.
    void ControlCharactersInNamesAreShownEscaped() {
#ifdef _WIN32
        QSKIP("Windows names are UTF-16 and hold no control characters");
#endif
        const std::string name = "ring\a\x1b[31mred\nline.enc";
        WriteWhole(dir + name, "no tag here");
        TWizardBench bench(drive);
        QVERIFY(ChooseAndGo(bench, 1, dir + name));
        TMessageBox::SetNextAnswer(QMessageBox::Ok);
        bench.Click("NextButton");
        WaitForRunEnd(bench);
        const QString escaped = QStringLiteral("ring\\x07\\x1B[31mred\\nline.enc");
        const QStringList shown = TMessageBox::TakeShownTexts();
        QCOMPARE(shown.size(), 1);
        auto* skipped = bench.Get<QListWidget>("SkippedFilesListBox");
        QCOMPARE(skipped->count(), 1);
        for (const QString& text : {shown[0], skipped->item(0)->text()}) {
            QVERIFY2(text.contains(escaped), qPrintable(text));
            for (QChar c : text) QVERIFY2(c.unicode() >= 0x20, qPrintable(text));
        }
    }

    // Hide three files with the main password: the progress window's bars stay at 0 and the
    // captions come back afterwards. Then show rows 0 and 2: row 2 goes first, and the store
    // keeps only the former item 1.
    void HideThenShowTwoOfThree() {
        // "d" is left unticked, so the folder is not ticked whole.
        for (const char* name : {"a", "b", "c", "d"}) WriteWhole(dir + name, name);
        TWizardBench bench(drive);
        AnswerMainPassword();
        QVERIFY(bench.Choose(3));
        for (const char* name : {"a", "b", "c"}) QVERIFY(bench.Tick(dir + name));
        QList<int> barValues;
        QStringList captions;
        TProgressForm& progress = bench.wizards.ProgressForm();
        for (const char* bar : {"CurrentFileProgressBar", "AllFilesProgressBar"})
            connect(progress.findChild<QProgressBar*>(QLatin1String(bar)), &QProgressBar::valueChanged, this,
                    [&barValues](int value) { barValues << value; });
        connect(&bench.window, &QWidget::windowTitleChanged, this,
                [&captions](const QString& title) { captions << title; });
        bench.Click("NextButton");
        WaitForRunEnd(bench);
        QCOMPARE(barValues, QList<int>());
        QCOMPARE(captions, QStringList({QStringLiteral("Vantrel - 0% completed..."), QStringLiteral("Vantrel")}));
        QCOMPARE(bench.Text("FinishInfoLabel"), QStringLiteral("Hide operation completed"));
        QCOMPARE(bench.Text("FilesLabel"), QStringLiteral("3 files were hidden"));
        QCOMPARE(HiddenItemsStore->ItemCount(), std::size_t(3));
        bench.Click("FinishButton");

        AnswerMainPassword();
        QVERIFY(bench.Choose(4));
        auto* list = bench.Get<QListWidget>("HiddenFilesListBox");
        QCOMPARE(list->count(), 3);
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(list->item(row)->text(),
                     QString::fromStdString(HiddenItemsStore->Item(std::size_t(row)).FilePath));
            QCOMPARE(list->item(row)->checkState(), Qt::Unchecked);
        }
        list->item(0)->setCheckState(Qt::Checked);
        list->item(2)->setCheckState(Qt::Checked);
        bench.Click("NextButton");

        QCOMPARE(bench.window.PageIndex(), 7);
        QCOMPARE(bench.Text("FilesLabel"), QStringLiteral("2 files were shown"));
        QCOMPARE(HiddenItemsStore->ItemCount(), std::size_t(1));
        QCOMPARE(HiddenItemsStore->Item(0).FilePath, AsTheTreeWritesIt(dir + "b"));
#ifndef _WIN32  // Windows hides by the file's attribute, not by the folder's list
        QCOMPARE(QString::fromStdString(ReadWhole(dir + ".hidden")).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 Names({"b"}));
#endif
    }

    void PassCountFollowsTheChosenEntry() {
        WriteWhole(dir + "p.txt", "pass count");
        TWizardBench bench(drive);
        for (const auto& [position, expected] :
             {std::pair{AllAtOnce(), 18}, std::pair{0, 1}, std::pair{AllAtOnce(), 18}}) {
            DeleteFile(dir + "p.txt.enc");  // an existing .enc file is never replaced
            QVERIFY(ChooseAndGo(bench, 0, dir + "p.txt"));
            bench.Get<QCheckBox>("EncryptDeleteAfterCheckBox")->setChecked(false);
            bench.Get<QComboBox>("EncryptAlgorithmComboBox")->setCurrentIndex(position);
            bench.Get<QLineEdit>("EncryptPasswordEdit")->setText(QStringLiteral("pw"));
            bench.Click("NextButton");
            QCOMPARE(ProgressPassCount(), expected);
            WaitForRunEnd(bench);
            QCOMPARE(bench.window.PageIndex(), 7);
            bench.Click("FinishButton");
        }
        QVERIFY(ChooseAndGo(bench, 1, dir + "p.txt.enc"));
        bench.Get<QLineEdit>("DecryptPasswordEdit")->setText(QStringLiteral("pw"));
        bench.Click("NextButton");
        QCOMPARE(ProgressPassCount(), 1);
        WaitForRunEnd(bench);
    }

    // Cancel in the progress window: no output, the source as it was, the wizard on its
    // settings page, and its button starts a new run.
    void CancelFromTheProgressWindowLeavesNoOutput() {
        const std::string content = LargeContent();
        WriteWhole(dir + "big.bin", content);
        TWizardBench bench(drive);
        QVERIFY(ChooseAndGo(bench, 0, dir + "big.bin"));
        bench.Get<QComboBox>("EncryptAlgorithmComboBox")->setCurrentIndex(AllAtOnce());
        bench.Get<QLineEdit>("EncryptPasswordEdit")->setText(QStringLiteral("pw"));
        bench.Click("NextButton");
        TProgressForm& progress = bench.wizards.ProgressForm();
        QVERIFY(progress.isVisible());
        QVERIFY(!progress.isModal());
        QVERIFY(!bench.Get<QPushButton>("NextButton")->isEnabled());  // one run at a time
        QVERIFY(!bench.Get<QListWidget>("OperationsListBox")->isEnabled());
        bench.wizards.StartWizard(2);  // however it is asked for
        QVERIFY(dynamic_cast<TEncryptPath*>(CurrentPath()));
        QTRY_VERIFY_WITH_TIMEOUT(GetDoneBytes() > 0, RunTimeout);
        QTRY_VERIFY(bench.window.windowTitle().startsWith(QStringLiteral("Vantrel - ")));
        QVERIFY(bench.window.windowTitle().endsWith(QStringLiteral("% completed...")));
        auto worker = CurrentWorker();

        QTest::mouseClick(progress.findChild<QPushButton*>(QStringLiteral("Cancel")), Qt::LeftButton);
        QVERIFY(!progress.isVisible());
        WaitForRunEnd(bench);
        QCOMPARE(worker->Outcome(), TRunOutcome::Cancelled);
        QCOMPARE(Listing(dir), Names({"big.bin"}));
        QVERIFY(ReadWhole(dir + "big.bin") == content);
        QCOMPARE(bench.window.windowTitle(), QStringLiteral("Vantrel"));
        QCOMPARE(bench.window.PageIndex(), 1);
        QVERIFY(CurrentPath());
        QVERIFY(bench.Get<QPushButton>("NextButton")->isEnabled());
        QVERIFY(bench.Get<QListWidget>("OperationsListBox")->isEnabled());
        QCOMPARE(TMessageBox::TakeShownTexts(), QStringList());

        bench.Get<QComboBox>("EncryptAlgorithmComboBox")->setCurrentIndex(0);
        bench.Get<QCheckBox>("EncryptDeleteAfterCheckBox")->setChecked(false);
        bench.Click("NextButton");
        WaitForRunEnd(bench);
        QCOMPARE(bench.window.PageIndex(), 7);
        QCOMPARE(Listing(dir), Names({"big.bin", "big.bin.enc"}));
    }

    // A run that stops on an error says so, naming the file, and leaves the wizard in place.
    void RunEndingOnAnErrorIsShown() {
        const std::string missing = dir + "gone.txt";
        WriteWhole(missing, "soon gone");
        TWizardBench bench(drive);
        QVERIFY(ChooseAndGo(bench, 0, missing));
        std::filesystem::remove(missing);  // after it was ticked, before its turn
        bench.Get<QLineEdit>("EncryptPasswordEdit")->setText(QStringLiteral("pw"));
        TMessageBox::SetNextAnswer(QMessageBox::Ok);
        bench.Click("NextButton");
        WaitForRunEnd(bench);
        const QStringList shown = TMessageBox::TakeShownTexts();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].contains(QString::fromStdString(AsTheTreeWritesIt(missing))), qPrintable(shown[0]));
        QCOMPARE(bench.window.PageIndex(), 1);
        QVERIFY(CurrentPath());
        QVERIFY(bench.Get<QPushButton>("NextButton")->isEnabled());
        QVERIFY(!bench.wizards.ProgressForm().isVisible());
    }

    // However the run ended, once the wizard is left the password is gone from the window and
    // the next wizard opens with an empty, masked field.
    void PasswordFieldsAreEmptiedAndMaskedWhenTheWizardEnds_data() {
        QTest::addColumn<int>("position");  // 0 encrypt, 1 decrypt
        QTest::addColumn<QString>("end");
        QTest::newRow("encryption finished") << 0 << QStringLiteral("finished");
        QTest::newRow("encryption cancelled") << 0 << QStringLiteral("cancelled");
        QTest::newRow("encryption failed") << 0 << QStringLiteral("failed");
        QTest::newRow("decryption finished") << 1 << QStringLiteral("finished");
        QTest::newRow("decryption failed") << 1 << QStringLiteral("failed");
    }
    void PasswordFieldsAreEmptiedAndMaskedWhenTheWizardEnds() {
        QFETCH(int, position);
        QFETCH(QString, end);
        const bool encrypt = position == 0;
        std::string file = dir + "f.bin";
        WriteWhole(file, end == QStringLiteral("cancelled") ? LargeContent() : std::string("small"));
        if (!encrypt) {
            EncryptWithEngine(file, "pw");
            std::filesystem::remove(file);
            file += ".enc";
        }
        TWizardBench bench(drive);
        QVERIFY(ChooseAndGo(bench, position, file));
        if (end == QStringLiteral("failed")) std::filesystem::remove(file);  // ticked, then gone
        if (end == QStringLiteral("cancelled"))
            bench.Get<QComboBox>("EncryptAlgorithmComboBox")->setCurrentIndex(AllAtOnce());
        auto* field = bench.Get<QLineEdit>(encrypt ? "EncryptPasswordEdit" : "DecryptPasswordEdit");
        auto* mask = bench.Get<QCheckBox>(encrypt ? "EncryptMaskPasswordCheckBox" : "DecryptMaskPasswordCheckBox");
        QTest::keyClicks(field, QStringLiteral("pw"));
        mask->setChecked(false);  // shown in clear
        QCOMPARE(field->echoMode(), QLineEdit::Normal);
        TMessageBox::SetNextAnswer(QMessageBox::Ok);  // the error of a failed run
        bench.Click("NextButton");
        if (end == QStringLiteral("cancelled")) {
            QTRY_VERIFY_WITH_TIMEOUT(GetDoneBytes() > 0, RunTimeout);
            QTest::mouseClick(bench.wizards.ProgressForm().findChild<QPushButton*>(QStringLiteral("Cancel")),
                              Qt::LeftButton);
        }
        WaitForRunEnd(bench);
        TMessageBox::Reset();
        if (CurrentPath()) {
            // The run left the wizard open for another try, with the password still there.
            QCOMPARE(field->text(), QStringLiteral("pw"));
            bench.Click("ExitButton");  // reads Cancel: leaves the wizard
        }
        QVERIFY(!CurrentPath());
        for (const char* name : {"EncryptPasswordEdit", "DecryptPasswordEdit"}) {
            QCOMPARE(bench.Get<QLineEdit>(name)->text(), QString());
            QCOMPARE(bench.Get<QLineEdit>(name)->echoMode(), QLineEdit::Password);
        }
        QVERIFY(mask->isChecked());

        QVERIFY(bench.Choose(position));
        QCOMPARE(field->text(), QString());
        bench.Click("ExitButton");
    }

    // Closing the main window during a run stops it and waits: no output, the source intact.
    void ClosingTheWindowDuringARunStopsTheWorker() {
        const std::string content = LargeContent();
        WriteWhole(dir + "big.bin", content);
        TWizardBench bench(drive);
        QVERIFY(ChooseAndGo(bench, 0, dir + "big.bin"));
        bench.Get<QComboBox>("EncryptAlgorithmComboBox")->setCurrentIndex(AllAtOnce());
        bench.Get<QLineEdit>("EncryptPasswordEdit")->setText(QStringLiteral("pw"));
        bench.Click("NextButton");
        QTRY_VERIFY_WITH_TIMEOUT(GetDoneBytes() > 0, RunTimeout);
        bench.window.close();
        QVERIFY(!bench.window.isVisible());
        QVERIFY(!IsOperationRunning());
        QCOMPARE(Listing(dir), Names({"big.bin"}));
        QVERIFY(ReadWhole(dir + "big.bin") == content);
    }

    // The close arrives inside the password dialog's own event loop, while the worker waits for
    // that dialog: the dialog is answered with Cancel, and nobody waits on anybody.
    void ClosingTheWindowWhileThePasswordDialogWaits() {
        WriteWhole(dir + "memo.txt", "the memo");
        EncryptWithEngine(dir + "memo.txt", "right");
        std::filesystem::remove(dir + "memo.txt");
        const std::string encrypted = ReadWhole(dir + "memo.txt.enc");
        TWizardBench bench(drive);
        bool dialogOpenAtClose = false;
        test::WhenModal<TOperationPassForm>([&](TOperationPassForm* dialog) {
            dialogOpenAtClose = dialog->isVisible();
            dialog->PasswordEdit->setText(QStringLiteral("right"));  // typed, but never confirmed
            bench.window.close();
        });
        QVERIFY(ChooseAndGo(bench, 1, dir + "memo.txt.enc"));
        bench.Get<QLineEdit>("DecryptPasswordEdit")->setText(QStringLiteral("wrong"));
        bench.Click("NextButton");
        QTRY_VERIFY_WITH_TIMEOUT(!bench.window.isVisible(), RunTimeout);
        QVERIFY(dialogOpenAtClose);
        QVERIFY(!OperationPassForm->isVisible());
        bench.wizards.PrepareQuit();  // the main routine's wait before shutdown
        QVERIFY(!IsOperationRunning());
        QCOMPARE(Listing(dir), Names({"memo.txt.enc"}));
        QVERIFY(ReadWhole(dir + "memo.txt.enc") == encrypted);
        QVERIFY(!bench.wizards.ProgressForm().isVisible());
    }
};

QTEST_MAIN(WizardWorkerTest)
#include "WizardWorker_test.moc"
