/*
 * Tests the worker that StartOperation launches: it turns command-line paths or a snapshot of the
 * ticked file tree into a list according to the selection mode, runs a TOperation on each entry,
 * and reports to an IOperationHost through password prompts, messages, Finish and Release.
 * FakeHost scripts the prompts and records every call, while RecordingOperation only records what
 * it is given. The Worker fixture's Run waits for the thread to end, so checks read settled state.
 * A single operation may run at a time, CancelOperation acts on that running one, and each test
 * pairs its Init…Algorithms with a Done… call.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cmath>
#include <condition_variable>
#include <filesystem>

#include "SystemQuirks.h"
#include "TestFolder.h"
#include "encryption/CryptoAlgorithms.h"
#include "i18n/LanguageManager.h"
#include "operations/FilesIterationCallbacks.h"
#include "operations/FilesIterationThread.h"
#include "operations/Operations.h"
#include "shred/ShredAlgorithms.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

// A host that answers as a script says and remembers what it was asked.
struct FakeHost : IOperationHost {
    // Each call records the name and takes the next scripted answer; with the script empty it
    // returns false, which is how tests refuse a password.
    bool AskPassword(const std::string& name, ByteString& pw) override {
        asked.push_back(name);
        if (answers.empty()) return false;
        pw = ByteString::FromAscii(answers.front());
        answers.erase(answers.begin());
        return true;
    }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void Finish(TFilesIterationThread& w) override {
        finished = true;
        // The worker's file list is copied here, so it can still be checked after the run.
        finishedFiles = w.Files();
    }
    // Counted rather than flagged: tests expect exactly one release per run, whether it finished,
    // failed or was cancelled.
    void Release() override { ++released; }

    std::vector<std::string> answers, asked, messages, finishedFiles;
    bool finished = false;
    int released = 0;
};

// Records each processed item; can be told to cancel the run at a given item.
struct RecordingOperation : TOperation {
    void ProcessFile(const std::string& f) override {
        seen.push_back(f);
        if (onProcess) onProcess(f);
    }
    std::string GetCompletedText() const override { return "done"; }
    std::string GetDoneVerb() const override { return "seen"; }
    // A reference to a vector the fixture owns, so what was recorded outlives the operation, which
    // the worker owns and destroys.
    std::vector<std::string>& seen;
    std::function<void(const std::string&)> onProcess;
    explicit RecordingOperation(std::vector<std::string>& s) : seen(s) {}
};

class Worker : public ::testing::Test {
protected:
    std::shared_ptr<TFilesIterationThread> Run(std::unique_ptr<TOperation> op, TSelectionMode mode,
                                               std::vector<std::string> cmdLine,
                                               std::vector<TTreeNodeSnapshot> roots = {}) {
        auto w = StartOperation(std::move(op), mode, host, std::move(cmdLine), std::move(roots));
        EXPECT_NE(w, nullptr);
        // Blocks until the worker ends, so everything the host and operation recorded is settled
        // on return.
        w->Wait();
        return w;
    }
    std::vector<std::string> Collected(TSelectionMode mode, std::vector<std::string> cmdLine,
                                       std::vector<TTreeNodeSnapshot> roots = {}) {
        // Cleared first because one test may collect several times into the same fixture vector.
        seen.clear();
        Run(std::make_unique<RecordingOperation>(seen), mode, std::move(cmdLine), std::move(roots));
        return seen;
    }
    test::TestFolder dir;
    FakeHost host;
    std::vector<std::string> seen;
};

TEST_F(Worker, CommandLineFoldersAreReplacedByTheirFilesLastFolderFirst) {
    dir.Write("A/a1", "1");
    dir.Write("A/sub/a2", "22");
    dir.Write("b", "3");
    dir.Write("C/c1", "4");
    const auto files = Collected(TSelectionMode::FilesOnly, {dir.File("A"), dir.File("b"), dir.File("C")});
    // The named file b stays first; each folder is replaced by its files, C's before A's, with A's
    // subfolder file after a1.
    EXPECT_EQ(files,
              (std::vector<std::string>{dir.File("b"), dir.File("C/c1"), dir.File("A/a1"), dir.File("A/sub/a2")}));
    EXPECT_TRUE(host.finished);
    EXPECT_EQ(host.released, 1);
}

TEST_F(Worker, WholeItemsKeepsFoldersAsTheyAre) {
    dir.Write("A/a1", "1");
    // WholeItems hands the folder itself to the operation, unexpanded.
    EXPECT_EQ(Collected(TSelectionMode::WholeItems, {dir.File("A")}), std::vector<std::string>{dir.File("A")});
}

TEST_F(Worker, AnEmptySelectionFinishesAtOnce) {
    fs::create_directories(dir.File("empty"));
    EXPECT_TRUE(Collected(TSelectionMode::FilesOnly, {dir.File("empty")}).empty());
    EXPECT_TRUE(host.finished);
    // Finish is still called, with an empty list.
    EXPECT_TRUE(host.finishedFiles.empty());
}

std::vector<std::string> PathsOf(const std::vector<TSkippedFile>& skipped) {
    std::vector<std::string> paths;
    // Order is kept, so comparing against a list also checks the order in which items were
    // skipped.
    for (const auto& s : skipped) paths.push_back(s.path);
    return paths;
}

// A link met in a walk is not followed, whatever it points to, and is said to be left alone;
// for a shred that means the file behind a link keeps its content and the link stays.
TEST_F(Worker, LinksInAFolderAreSkippedWithTheirReasonAndNothingBehindThemIsTouched) {
    dir.Write("top/f", "x");
    dir.Write("outside/secret", "keep me");
    if (test::UnderWine()) GTEST_SKIP() << "Wine makes no symbolic links";
    // A link to its own parent: a walk that followed it would never end.
    fs::create_directory_symlink(dir.File("top"), dir.File("top/loop"));
    fs::create_directory_symlink(dir.File("outside"), dir.File("top/outdir"));
    fs::create_symlink(dir.File("outside/secret"), dir.File("top/g"));
    const std::vector<std::string> links = {dir.File("top/g"), dir.File("top/loop"), dir.File("top/outdir")};
    // The command-line walk yields only the regular file.
    EXPECT_EQ(Collected(TSelectionMode::FilesOnly, {dir.File("top")}), std::vector<std::string>{dir.File("top/f")});
    // The same folder ticked and expanded in the tree: its link nodes are part of the choice.
    const TTreeNodeSnapshot placeholder{kPlaceholderNodeText, "", 1, 0, {}};
    auto node = [&](std::string rel, int image, std::vector<TTreeNodeSnapshot> kids = {}) {
        return TTreeNodeSnapshot{fs::path(rel).filename().string(), dir.File(rel), 1, image, std::move(kids)};
    };
    const TTreeNodeSnapshot tree = node(
        "top", 0,
        {node("top/f", 8), node("top/g", 8), node("top/loop", 0, {placeholder}), node("top/outdir", 0, {placeholder})});
    seen.clear();
    auto collected = Run(std::make_unique<RecordingOperation>(seen), TSelectionMode::FilesOnly, {}, {tree});
    EXPECT_EQ(seen, std::vector<std::string>{dir.File("top/f")});
    // The tree run skips the same three links as the walk, in the order g, loop, outdir.
    EXPECT_EQ(PathsOf(collected->SkippedFiles()), links);

    InitShredAlgorithms(std::string(VANTREL_BIN_DIR) + "/shreds1033.ini");
    auto op = std::make_unique<TShred>();
    // ShredAlgorithmList is filled by InitShredAlgorithms from the description file, so it is used
    // only between that call and DoneShredAlgorithms.
    op->Scheme = ShredAlgorithmList[0].get();
    auto w = Run(std::move(op), TSelectionMode::FilesOnly, {dir.File("top")});
    EXPECT_EQ(w->Outcome(), TRunOutcome::Finished);
    // Only top/f is shredded; the links are skipped rather than counted.
    EXPECT_EQ(w->DoneCount(), 1);
    EXPECT_EQ(PathsOf(w->SkippedFiles()), links);
    for (const auto& s : w->SkippedFiles()) EXPECT_NE(s.reason.find("link"), std::string::npos) << s.reason;
    EXPECT_FALSE(fs::exists(dir.File("top/f")));
    // The file behind top/g and the folder behind outdir keep their content, and every link is
    // still a link.
    EXPECT_EQ(dir.Read("outside/secret"), "keep me");
    for (const auto& l : links) EXPECT_TRUE(fs::is_symlink(l)) << l;
    DoneShredAlgorithms();
}

// A link named for a shred is not shredded and not counted as shredded.
TEST_F(Worker, ALinkNamedForAShredIsASkippedItem) {
    dir.Write("outside/secret", "keep me");
    if (test::UnderWine()) GTEST_SKIP() << "Wine makes no symbolic links";
    fs::create_symlink(dir.File("outside/secret"), dir.File("link"));
    InitShredAlgorithms(std::string(VANTREL_BIN_DIR) + "/shreds1033.ini");
    auto op = std::make_unique<TShred>();
    op->Scheme = ShredAlgorithmList[0].get();
    auto w = Run(std::move(op), TSelectionMode::FilesOnly, {dir.File("link")});
    EXPECT_EQ(w->Outcome(), TRunOutcome::Finished);
    EXPECT_EQ(w->DoneCount(), 0);
    ASSERT_EQ(w->SkippedFiles().size(), 1u);
    // The reason names the link itself, not its target.
    EXPECT_EQ(w->SkippedFiles()[0].reason,
              dir.File("link") + " is a link; the file it points to was not shredded and the link was left alone.");
    EXPECT_EQ(dir.Read("outside/secret"), "keep me");
    EXPECT_TRUE(fs::is_symlink(dir.File("link")));
    DoneShredAlgorithms();
}

#ifndef _WIN32  // built with the *at() calls, which Windows has not
// Folders made one below the other from their parent's descriptor, so the chain can go
// deeper than any path the system takes; removed the same way.
struct DeepChain {
    // Twenty levels of 250-character names make the full path longer than 20 × 251 = 5020
    // characters, far past what the worker can open by one path.
    static constexpr int kLevels = 20;
    explicit DeepChain(const std::string& folder) : base(folder) {
        // Each level is made and opened from its parent's descriptor, so no call here ever names
        // the whole path.
        int fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY);
        for (int i = 0; i < kLevels; ++i) {
            ::mkdirat(fd, name.c_str(), 0700);
            const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
            ::close(fd);
            fd = next;
            // Only the relative tail is kept; the test never opens it as one path.
            path += name + "/";
        }
        // The file at the bottom holds the four bytes "deep", which FileIsIntact checks.
        const int f = ::openat(fd, "deep", O_WRONLY | O_CREAT, 0600);
        EXPECT_EQ(::write(f, "deep", 4), 4);
        ::close(f);
        ::close(fd);
    }
    // Removal goes down by descriptors too, starting from the base at level 0.
    ~DeepChain() { Remove(::open(base.c_str(), O_RDONLY | O_DIRECTORY), 0); }
    bool FileIsIntact() const {
        int fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY);
        for (int i = 0; i < kLevels && fd >= 0; ++i) {
            const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
            ::close(fd);
            fd = next;
        }
        // Zero-filled and larger than the content, so the four bytes read form a terminated
        // string.
        char buf[8] = {};
        const int f = ::openat(fd, "deep", O_RDONLY);
        // Intact only when exactly four bytes come back and they read "deep"; a missing level
        // makes a descriptor negative and the check false.
        const bool intact = f >= 0 && ::read(f, buf, sizeof buf) == 4 && std::string(buf) == "deep";
        ::close(f);
        ::close(fd);
        return intact;
    }
    // Depth first: the bottom level unlinks the file, and every other level empties its child
    // before removing it, then closes its own descriptor.
    void Remove(int fd, int level) {
        if (level == kLevels) {
            ::unlinkat(fd, "deep", 0);
        } else {
            Remove(::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY), level + 1);
            ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
        }
        ::close(fd);
    }
    // base is declared before path, so path's initializer reads a base that is already set.
    std::string base, path = base, name = std::string(250, 'n');
};

TEST_F(Worker, AFolderDeeperThanThePathLimitIsASkippedItemNotASilentGap) {
    fs::create_directories(dir.File("d"));
    dir.Write("d/a", "a");
    DeepChain chain(dir.File("d/"));
    InitShredAlgorithms(std::string(VANTREL_BIN_DIR) + "/shreds1033.ini");
    auto op = std::make_unique<TShred>();
    op->Scheme = ShredAlgorithmList[0].get();
    auto w = Run(std::move(op), TSelectionMode::FilesOnly, {dir.File("d")});
    EXPECT_EQ(w->Outcome(), TRunOutcome::Finished);
    // Only d/a is shredded; the deep chain is one skipped item whose reason mentions the path
    // limit.
    EXPECT_EQ(w->DoneCount(), 1);
    ASSERT_EQ(w->SkippedFiles().size(), 1u);
    EXPECT_NE(w->SkippedFiles()[0].reason.find("path limit"), std::string::npos) << w->SkippedFiles()[0].reason;
    // The deep file is never counted, because it was never worked on.
    EXPECT_EQ(w->Progress().fileCount, 1) << "only what is worked on is counted";
    EXPECT_TRUE(chain.FileIsIntact());
    DoneShredAlgorithms();
}
#endif

// Runs a swap from inside the first progress report of the run, while the first file is
// being worked on: the rest of the list was collected before it.
template <typename Op>
struct SwapDuringFirstFile : Op {
    void ProcessFile(const std::string& fileName) override {
        // Kept locally so the original reporter can be called from the wrapper and put back
        // afterwards.
        const auto report = this->OnProgress;
        // The wrapper captures report by reference, so it must be removed before ProcessFile
        // returns and report goes out of scope.
        this->OnProgress = [&](std::int64_t done, std::int64_t total, std::int64_t processed, double seconds) {
            report(done, total, processed, seconds);
            // std::exchange clears swap before calling it, so the swap runs once in the whole run,
            // at the first report.
            if (swap) std::exchange(swap, nullptr)();
        };
        Op::ProcessFile(fileName);
        this->OnProgress = report;
    }
    std::function<void()> swap;
};

// A folder listed for the run and then renamed away and replaced, by a link to a folder
// outside the selection or by that folder itself, is not what was listed: nothing in its
// place is touched, and the file that was listed there is a skipped item.
TEST_F(Worker, AFolderSwappedAfterTheListingIsNotEntered) {
    if (test::UnderWine()) GTEST_SKIP() << "Wine makes no symbolic links";
    InitShredAlgorithms(std::string(VANTREL_BIN_DIR) + "/shreds1033.ini");
    InitCryptoAlgorithms(LanguageSetting());
    const std::string d = dir.File("d"), z = dir.File("d/z"), victim = dir.File("victim");
    // Replaces z with the victim folder itself; the link variant inserted before it makes z a
    // symbolic link to the victim.
    std::vector<std::pair<const char*, std::function<void()>>> swaps = {
        {"folder",
         [&] {
             fs::rename(z, d + "/moved");
             fs::rename(victim, z);
         }},
    };
    if (!test::UnderWine()) {  // Wine makes no symbolic links
        swaps.insert(swaps.begin(), {"link", [&] {
                                         fs::rename(z, d + "/moved");
                                         fs::create_directory_symlink(victim, z);
                                     }});
    }
    // d ticked in the files tree, expanded, with z expanded below it.
    auto node = [&](std::string rel, int image, std::vector<TTreeNodeSnapshot> kids = {}) {
        return TTreeNodeSnapshot{fs::path(rel).filename().string(), dir.File(rel), 1, image, std::move(kids)};
    };
    // z is expanded with its file shown, so the tree run names d/z/secret from the snapshot.
    const TTreeNodeSnapshot tree = node("d", 0, {node("d/a", 8), node("d/z", 0, {node("d/z/secret", 8)})});
    for (const auto& [kind, swapIt] : swaps) {
        // Three runs: shred from the command line, encrypt from the command line, and shred from
        // the tree.
        for (const auto& [shred, byTree] : {std::pair{true, false}, {false, false}, {true, true}}) {
            SCOPED_TRACE(std::string(kind) + (shred ? " shred" : " encrypt") + (byTree ? " tree" : ""));
            // Each case starts from a fresh d and victim, because the previous swap moved things
            // around.
            fs::remove_all(d);
            fs::remove_all(victim);
            // d/a sorts before z and is big, so the swap fires from its progress while d/z/secret
            // is already listed but not yet reached.
            dir.Write("d/a", std::string(3 * 65536, 'a'));
            dir.Write("d/z/secret", "listed");
            dir.Write("victim/secret", "keep me");
            std::unique_ptr<TOperation> op;
            if (shred) {
                auto s = std::make_unique<SwapDuringFirstFile<TShred>>();
                s->Scheme = ShredAlgorithmList[10].get();
                s->swap = swapIt;
                op = std::move(s);
            } else {
                auto e = std::make_unique<SwapDuringFirstFile<TEncrypt>>();
                e->CryptoAlgorithm = &AlgorithmAt(0);
                e->PasswordBytes = ByteString::FromAscii("pw");
                // With DeleteSource set, entering the swapped folder would remove what it
                // encrypted; the checks below prove nothing there was touched.
                e->DeleteSource = true;
                e->swap = swapIt;
                op = std::move(e);
            }
            auto w = byTree ? Run(std::move(op), TSelectionMode::FilesOnly, {}, {tree})
                            : Run(std::move(op), TSelectionMode::FilesOnly, {d});
            EXPECT_EQ(w->Outcome(), TRunOutcome::Finished) << w->ErrorMessage();
            EXPECT_EQ(w->DoneCount(), 1);
            ASSERT_EQ(w->SkippedFiles().size(), 1u);
            EXPECT_EQ(w->SkippedFiles()[0].reason,
                      "The folder of " + dir.File("d/z/secret") + " changed since it was listed; it was left alone.");
            // z is now either a link to the victim or the victim folder moved in; either way the
            // victim's file must still read "keep me".
            EXPECT_EQ(dir.Read(fs::is_symlink(z) ? victim + "/secret" : z + "/secret"), "keep me");
            EXPECT_FALSE(fs::exists(z + "/secret.enc"));
            // The listed file went away with its renamed folder and is unchanged.
            EXPECT_EQ(dir.Read("d/moved/secret"), "listed");
        }
    }
    DoneCryptoAlgorithms();
    DoneShredAlgorithms();
}

// The folder of the file being worked on, renamed away and replaced by a link while the
// cipher runs: the output is made and named in the folder that was listed, never through the
// link, so neither a ciphertext nor a decrypted plaintext lands outside the selection.
TEST_F(Worker, AFolderSwappedForALinkDuringItsFileKeepsTheOutputInTheListedFolder) {
    if (test::UnderWine()) GTEST_SKIP() << "Wine makes no symbolic links";
    InitCryptoAlgorithms(LanguageSetting());
    const std::string d = dir.File("d"), z = dir.File("d/z"), victim = dir.File("victim");
    // The swap fires from a progress report of this file, while its cipher runs.
    const std::string big(3 * 65536, 'p');
    for (const bool decrypt : {false, true}) {
        SCOPED_TRACE(decrypt ? "decrypt" : "encrypt");
        fs::remove_all(d);
        fs::remove_all(victim);
        fs::create_directories(victim);
        const std::string source = dir.Write("d/z/plain", big);
        if (decrypt) {
            // For the decrypt case the plain source is encrypted with "pw" and removed, so only
            // plain.enc is listed.
            ASSERT_EQ(AlgorithmAt(0).EncryptFile(source, ByteString::FromAscii("pw"), nullptr, nullptr, nullptr),
                      TCryptoResult::Completed);
            fs::remove(source);
        }
        std::unique_ptr<TOperation> op;
        auto swap = [&] {
            fs::rename(z, d + "/moved");
            fs::create_directory_symlink(victim, z);
        };
        if (decrypt) {
            auto o = std::make_unique<SwapDuringFirstFile<TDecrypt>>();
            o->PasswordBytes = ByteString::FromAscii("pw");
            o->DeleteSource = true;
            o->swap = swap;
            op = std::move(o);
        } else {
            auto o = std::make_unique<SwapDuringFirstFile<TEncrypt>>();
            o->CryptoAlgorithm = &AlgorithmAt(0);
            o->PasswordBytes = ByteString::FromAscii("pw");
            o->DeleteSource = true;
            o->swap = swap;
            op = std::move(o);
        }
        auto w = Run(std::move(op), TSelectionMode::FilesOnly, {d});
        EXPECT_EQ(w->Outcome(), TRunOutcome::Finished) << w->ErrorMessage();
        // Any output written through the link would land in the otherwise empty victim folder.
        EXPECT_TRUE(fs::is_empty(victim)) << "an output went through the link";
        const std::string output = decrypt ? "d/moved/plain" : "d/moved/plain.enc";
        ASSERT_TRUE(fs::exists(dir.File(output)));
        // DeleteSource removes the input once its output exists in the moved folder.
        EXPECT_FALSE(fs::exists(dir.File(decrypt ? "d/moved/plain.enc" : "d/moved/plain"))) << "the source went";
        if (decrypt) {
            EXPECT_EQ(dir.Read(output), big);
        }
    }
    DoneCryptoAlgorithms();
}

TEST_F(Worker, TheTreeContributesTickedFilesAndFolders) {
    dir.Write("r/x/1", "1");
    dir.Write("r/x/2", "2");
    dir.Write("r/y/3", "3");
    dir.Write("r/z", "4");
    auto node = [&](std::string rel, int state, int image, std::vector<TTreeNodeSnapshot> kids = {}) {
        return TTreeNodeSnapshot{fs::path(rel).filename().string(), dir.File(rel), state, image, std::move(kids)};
    };
    const TTreeNodeSnapshot placeholder{kPlaceholderNodeText, "", 1, 0, {}};
    // r partly ticked: x ticked but never expanded, y expanded with only "3" shown and not
    // ticked, the file z ticked.
    auto root = node("r", 2, 0,
                     {node("r/x", 1, 0, {placeholder}), node("r/y", 2, 0, {node("r/y/3", 3, 8)}), node("r/z", 1, 8)});
    // x is taken from disk because it was never expanded, y contributes nothing because its only
    // shown file is not ticked, and z is taken as ticked.
    EXPECT_EQ(Collected(TSelectionMode::FilesOnly, {}, {root}),
              (std::vector<std::string>{dir.File("r/x/1"), dir.File("r/x/2"), dir.File("r/z")}));
    root.state = 1;
    // A fully ticked root in WholeItems mode comes back as its node text, "r", not as a path.
    EXPECT_EQ(Collected(TSelectionMode::WholeItems, {}, {root}), std::vector<std::string>{"r"}) << "a root by its text";
}

TEST_F(Worker, AFileThatVanishesBeforeItsTurnEndsTheRun) {
    InitCryptoAlgorithms(LanguageSetting());
    dir.Write("1", "one");
    dir.Write("2", "two");
    dir.Write("3", "three");
    auto op = std::make_unique<TEncrypt>();
    op->CryptoAlgorithm = &AlgorithmAt(0);
    op->PasswordBytes = ByteString::FromAscii("pw");
    // Another program deleted the second file after it was chosen.
    fs::remove(dir.File("2"));
    // The list is built before the loss is met, so the run fails when it reaches file 2.
    auto w = Run(std::move(op), TSelectionMode::FilesOnly, {dir.File("1"), dir.File("2"), dir.File("3")});
    EXPECT_EQ(w->Outcome(), TRunOutcome::Failed);
    EXPECT_NE(w->ErrorMessage().find(dir.File("2")), std::string::npos) << w->ErrorMessage();
    // Work already done stays; work after the failing file is never started.
    EXPECT_TRUE(fs::exists(dir.File("1.enc")));
    EXPECT_FALSE(fs::exists(dir.File("3.enc")));
    // A failed run gets no Finish, yet is still released once.
    EXPECT_FALSE(host.finished);
    EXPECT_EQ(host.released, 1);
    DoneCryptoAlgorithms();
}

TEST_F(Worker, CancelStopsBeforeTheNextFileAndShowsNoFinish) {
    for (int i = 0; i < 5; ++i) dir.Write("f" + std::to_string(i), "x");
    auto op = std::make_unique<RecordingOperation>(seen);
    op->onProcess = [](const std::string&) { CancelOperation(); };
    // An empty name gives the test folder itself, so its five files are the selection.
    auto w = Run(std::move(op), TSelectionMode::FilesOnly, {dir.File("")});
    // The cancel requested during the first file stops the run before the second.
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(w->Outcome(), TRunOutcome::Cancelled);
    EXPECT_FALSE(host.finished);
    EXPECT_EQ(host.released, 1) << "released once, by the cancel";
}

TEST_F(Worker, CancelMidFileLeavesNoPartialOutput) {
    InitCryptoAlgorithms(LanguageSetting());
    // 20,000,000 bytes, so the cancel lands while the file is still being encrypted.
    const std::string big = dir.Write("big", std::string(20000000, 'b'));
    auto op = std::make_unique<TEncrypt>();
    op->CryptoAlgorithm = &AlgorithmAt(0);
    op->PasswordBytes = ByteString::FromAscii("pw");
    op->DeleteSource = true;
    auto w = StartOperation(std::move(op), TSelectionMode::FilesOnly, host, {big});
    ASSERT_NE(w, nullptr);
    while (w->Progress().currentFileDone == 0 && w->Outcome() == TRunOutcome::Running) std::this_thread::yield();
    CancelOperation();
    w->Wait();
    ASSERT_EQ(w->Outcome(), TRunOutcome::Cancelled);
    // The cancel came before the end of the file, so this checks a true mid-file stop.
    EXPECT_LT(w->Progress().currentFileDone, w->Progress().currentFileTotal);
    EXPECT_FALSE(fs::exists(big + ".enc"));
    EXPECT_TRUE(fs::exists(big)) << "the source is kept";
    EXPECT_FALSE(host.finished);
    DoneCryptoAlgorithms();
}

TEST_F(Worker, AnotherPasswordIsKeptForTheFollowingFiles) {
    InitCryptoAlgorithms(LanguageSetting());
    for (const char* n : {"p1", "p2"}) {
        dir.Write(n, n);
        AlgorithmAt(0).EncryptFile(dir.File(n), ByteString::FromAscii("right"), nullptr, nullptr, nullptr);
        fs::remove(dir.File(n));
    }
    // One scripted answer: if the prompt came a second time it would return false and p2 would
    // fail.
    host.answers = {"right"};
    auto op = std::make_unique<TDecrypt>();
    op->PasswordBytes = ByteString::FromAscii("wrong");
    auto w = Run(std::move(op), TSelectionMode::FilesOnly, {dir.File("p1.enc"), dir.File("p2.enc")});
    EXPECT_EQ(w->Outcome(), TRunOutcome::Finished);
    // p2 decrypts with the password given for p1, so the host is asked just once.
    EXPECT_EQ(host.asked, std::vector<std::string>{"p1.enc"}) << "asked once, with the bare name";
    EXPECT_EQ(dir.Read("p1"), "p1");
    EXPECT_EQ(dir.Read("p2"), "p2");
    DoneCryptoAlgorithms();
}

TEST_F(Worker, OnlyOneRunAtATime) {
    std::mutex m;
    std::condition_variable cv;
    bool go = false;
    auto op = std::make_unique<RecordingOperation>(seen);
    op->onProcess = [&](const std::string&) {
        std::unique_lock lock(m);
        // The predicate covers both a spurious wakeup and a notify sent before the worker starts
        // waiting.
        cv.wait(lock, [&] { return go; });
    };
    dir.Write("f", "x");
    auto first = StartOperation(std::move(op), TSelectionMode::FilesOnly, host, {dir.File("f")});
    // Refused while the first run is held inside its only file.
    EXPECT_EQ(StartOperation(std::make_unique<RecordingOperation>(seen), TSelectionMode::FilesOnly, host, {}), nullptr);
    EXPECT_TRUE(IsOperationRunning());
    {
        std::lock_guard lock(m);
        // Set under the lock so the waiting worker sees it when woken.
        go = true;
    }
    cv.notify_all();
    first->Wait();
    EXPECT_FALSE(IsOperationRunning());
}

#ifndef _WIN32  // named pipes in a folder are POSIX's
// Waits for the run's end, at most a minute. A run still going then is stuck in the open of
// a pipe: each pipe is opened for writing once, which frees it, and the test fails.
bool EndsWithin(TFilesIterationThread& w, const std::vector<std::string>& pipes) {
    // At most 600 waits of 100 ms, which is the minute.
    for (int i = 0; i < 600 && w.Outcome() == TRunOutcome::Running; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const bool ended = w.Outcome() != TRunOutcome::Running;
    if (!ended)
        for (const auto& p : pipes) ::close(::open(p.c_str(), O_WRONLY | O_NONBLOCK));
    w.Wait();
    return ended;
}

TEST_F(Worker, PipesAreLeftOutOfFoldersAndRefusedByNameAndTheRunGoesOn) {
    InitCryptoAlgorithms(LanguageSetting());
    dir.Write("d/a", "a");
    // d/p lies inside a selected folder, while q is named directly.
    ASSERT_EQ(::mkfifo(dir.File("d/p").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(dir.File("q").c_str(), 0600), 0);
    auto op = std::make_unique<TEncrypt>();
    op->CryptoAlgorithm = &AlgorithmAt(0);
    op->PasswordBytes = ByteString::FromAscii("pw");
    auto w = StartOperation(std::move(op), TSelectionMode::FilesOnly, host, {dir.File("d"), dir.File("q")});
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(EndsWithin(*w, {dir.File("d/p"), dir.File("q")}));
    EXPECT_EQ(w->Outcome(), TRunOutcome::Finished);
    // The pipe inside d is left out of the list entirely; q, named directly, is listed first, as
    // named items come before folder contents.
    EXPECT_EQ(w->Files(), (std::vector<std::string>{dir.File("q"), dir.File("d/a")}));
    EXPECT_EQ(w->DoneCount(), 1);
    const auto skipped = w->SkippedFiles();
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].path, dir.File("q"));
    // Only q is refused, and its reason is both shown to the host and recorded as skipped.
    EXPECT_EQ(host.messages, std::vector<std::string>{skipped[0].reason});
    EXPECT_NE(skipped[0].reason.find(dir.File("q")), std::string::npos) << skipped[0].reason;
    EXPECT_TRUE(fs::exists(dir.File("d/a.enc")));
    EXPECT_FALSE(fs::exists(dir.File("q.enc")));
    DoneCryptoAlgorithms();
}
#endif

TEST_F(Worker, AnErrorThatEndsTheRunNamesItsFile) {
    InitCryptoAlgorithms(LanguageSetting());
    // A tag and a name length, then the file ends inside the name.
    const std::string damaged = dir.Write("d/damaged.enc", std::string("BFS\0\0\0\0\x08\0\0\0AAAA", 15));
    auto op = std::make_unique<TDecrypt>();
    op->PasswordBytes = ByteString::FromAscii("pw");
    auto w = Run(std::move(op), TSelectionMode::FilesOnly, {dir.File("d")});
    ASSERT_EQ(w->Outcome(), TRunOutcome::Failed);
    EXPECT_NE(w->ErrorMessage().find(damaged), std::string::npos) << w->ErrorMessage();
    // The message carries both the failing file's path and the stream error text.
    EXPECT_NE(w->ErrorMessage().find("Stream read error"), std::string::npos) << w->ErrorMessage();
    DoneCryptoAlgorithms();
}

// Encryption that presses Cancel when its last chunk has been reported.
struct EncryptCancelledLate : TEncrypt {
    void ProcessFile(const std::string& fileName) override {
        const auto report = OnProgress;
        OnProgress = [&](std::int64_t done, std::int64_t total, std::int64_t processed, double seconds) {
            report(done, total, processed, seconds);
            // Cancels only on the report where done reaches total, after the last chunk.
            if (done == total) CancelOperation();
        };
        TEncrypt::ProcessFile(fileName);
        OnProgress = report;
    }
};

TEST_F(Worker, ACancelAfterTheLastChunkStopsNothingAndTheFileCountsAsDone) {
    InitCryptoAlgorithms(LanguageSetting());
    const std::string src = dir.Write("f", std::string(5000, 'f'));
    auto op = std::make_unique<EncryptCancelledLate>();
    op->CryptoAlgorithm = &AlgorithmAt(0);
    op->PasswordBytes = ByteString::FromAscii("pw");
    op->DeleteSource = true;
    auto w = Run(std::move(op), TSelectionMode::FilesOnly, {src});
    // The late cancel changes nothing: the run ends as Finished, with Finish called.
    EXPECT_EQ(w->Outcome(), TRunOutcome::Finished);
    EXPECT_EQ(w->DoneCount(), 1);
    EXPECT_TRUE(host.finished);
    EXPECT_TRUE(fs::exists(src + ".enc"));
    // DeleteSource still removes the source, because its output was already complete.
    EXPECT_FALSE(fs::exists(src)) << "deleted after its output was complete";
    DoneCryptoAlgorithms();
}

TEST_F(Worker, OnlyFilesThatWereDoneAreCountedAndTheOthersListedWithTheirReason) {
    InitCryptoAlgorithms(LanguageSetting());
    // Each file's content equals its own name, which the check on d/all relies on.
    const auto encrypt = [&](const std::string& name, const char* password, int position) {
        dir.Write(name, name);
        AlgorithmAt(position).EncryptFile(dir.File(name), ByteString::FromAscii(password), nullptr, nullptr, nullptr);
        fs::remove(dir.File(name));
    };
    encrypt("d/good", "pw", 0);
    encrypt("d/other", "not this one", 0);
    encrypt("d/all", "pw", AlgorithmCount() - 2);
    std::string all = dir.Read("d/all.enc");
    // Its first three bytes are overwritten, yet the run is expected to decrypt it.
    dir.Write("d/all.enc", all.replace(0, 3, "ALL"));
    dir.Write("d/plain.txt", "no tag");
    auto op = std::make_unique<TDecrypt>();
    op->PasswordBytes = ByteString::FromAscii("pw");
    auto w = Run(std::move(op), TSelectionMode::FilesOnly, {dir.File("d")});
    ASSERT_EQ(w->Outcome(), TRunOutcome::Finished);
    EXPECT_EQ(w->DoneCount(), 2) << "good.enc, and all.enc too";
    const auto skipped = w->SkippedFiles();
    ASSERT_EQ(skipped.size(), 2u);
    EXPECT_EQ(skipped[0].path, dir.File("d/other.enc"));
    EXPECT_NE(skipped[0].reason.find("password"), std::string::npos) << skipped[0].reason;
    EXPECT_EQ(skipped[1].path, dir.File("d/plain.txt"));
    EXPECT_EQ(skipped[1].reason, "Encryption algorithm for " + dir.File("d/plain.txt") + " not found");
    // The host has no scripted answers, so the prompt for other.enc returns false and that file is
    // skipped quietly; only plain.txt's refusal reaches the host as a message.
    EXPECT_EQ(host.messages, std::vector<std::string>{skipped[1].reason}) << "no message for a refused password";
    EXPECT_EQ(dir.Read("d/all"), "d/all");
    DoneCryptoAlgorithms();
}

TEST(WorkerProgress, EstimatesWithoutDividingByZero) {
    FakeHost host;
    std::vector<std::string> seen;
    // Built directly, never started, so ReportProgress can be driven by hand.
    TFilesIterationThread w(std::make_unique<RecordingOperation>(seen), TSelectionMode::FilesOnly, {}, {}, host);
    // Zero elapsed seconds must not produce an infinite or NaN estimate.
    w.ReportProgress(10, 100, 10, 0.0);
    EXPECT_TRUE(std::isfinite(w.Progress().remainingSeconds));
    // Zero bytes processed in this step must not produce one either.
    w.ReportProgress(20, 100, 0, 0.5);
    EXPECT_TRUE(std::isfinite(w.Progress().remainingSeconds));
    // doneBytes ends at 10, not 20: the second call's first argument does not set it.
    EXPECT_EQ(w.Progress().doneBytes, 10);
    EXPECT_EQ(GetTotalBytes(), 1) << "accessors give defaults without a running worker";
    EXPECT_EQ(GetCurrentFileName(), "");
}

}  // namespace
}  // namespace vantrel
