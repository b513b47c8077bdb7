// Runs that work on several files at once: the same outputs, counts and skipped files as one
// file at a time, one host call at a time, and a cancel or an error that stops every lane.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "FailingFolderFlush.h"
#include "TestFolder.h"
#include "cli/CliMain.h"
#include "encryption/CryptoAlgorithms.h"
#include "encryption/NamingTurn.h"
#include "i18n/LanguageManager.h"
#include "operations/FilesIterationThread.h"
#include "operations/Operations.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Every regular file below root by its relative name, with its contents.
std::map<std::string, std::string> TreeOf(const test::TestFolder& dir, const std::string& root) {
    std::map<std::string, std::string> tree;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file() && !e.is_symlink())
            tree[e.path().string().substr(root.size())] = dir.Read(e.path().string());
    return tree;
}

// The lines of a run's messages with the folder's name taken out, in order, and sorted: files
// worked on at once may tell their messages in another order, but tell the same ones.
std::vector<std::string> LinesOf(std::string text, const std::string& root) {
    for (std::size_t at; (at = text.find(root)) != std::string::npos;) text.replace(at, root.size(), "<root>/");
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct TCliResult {
    int status;
    std::vector<std::string> lines;
};

TCliResult RunCli(const std::vector<std::string>& args, const std::string& root) {
    std::ostringstream out, err;
    cli::TCliContext context{out, err};
    const int status = cli::Run(context, args);
    return {status, LinesOf(err.str(), root)};
}

// A folder with every kind of file a run meets: files of sizes around the chunking's edges,
// one whose .enc exists, one whose name decryption could not restore, a link, a pipe and a
// subfolder. The contents are the same for every call, so two copies give the same outputs.
void MakeMixedFolder(const test::TestFolder& dir, const std::string& name) {
    const std::size_t sizes[] = {0, 1, 99, 100, 101, 4096, 65536, 70001, 300000};
    std::uint32_t seed = 1;
    auto bytes = [&seed](std::size_t n) {
        std::string s(n, '\0');
        for (auto& c : s) c = char((seed = seed * 1103515245u + 12345u) >> 24);
        return s;
    };
    for (int i = 0; i < 24; ++i) {
        const std::string sub = i % 3 == 0 ? "sub/" : "";
        dir.Write(name + "/" + sub + "f" + std::to_string(i), bytes(sizes[std::size_t(i) % std::size(sizes)]));
    }
    dir.Write(name + "/taken", "taken");
    dir.Write(name + "/taken.enc", "an .enc of the user's that must stay");
    dir.Write(name + "/bad\x01name", "a name with a control character");
    fs::create_symlink(dir.File(name + "/f1"), dir.File(name + "/link"));
    ::mkfifo(dir.File(name + "/pipe").c_str(), 0600);
}

class ParallelWorker : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("VANTREL_CODEPAGE", "1252", 1);
        InitCryptoAlgorithms(LanguageSetting());
    }
    void TearDown() override { DoneCryptoAlgorithms(); }
    test::TestFolder dir;
};

// Two copies of one folder, encrypted, decrypted and shredded one file at a time and four
// at a time: the same files with the same bytes, the same messages, the same summary and
// exit status at every step.
TEST_F(ParallelWorker, GivesTheOutputsAndSummaryOfOneFileAtATime) {
    MakeMixedFolder(dir, "one");
    MakeMixedFolder(dir, "four");
    const std::string pw = dir.Write("pw", "password\n");
    const std::string otherPw = dir.Write("other-pw", "another\n");
    struct Step {
        const char* what;
        std::vector<std::string> args;
    };
    const Step steps[] = {
        {"encrypt", {"encrypt", "-a", "RIJ", "--delete-source", "--password-file", pw}},
        {"encrypt with another password", {"encrypt", "--password-file", otherPw}},
        {"decrypt", {"decrypt", "--delete-source", "--password-file", pw}},
        {"shred", {"shred", "--yes"}},
    };
    for (const auto& step : steps) {
        TCliResult results[2];
        for (int k = 0; k < 2; ++k) {
            const std::string root = dir.File(k == 0 ? "one" : "four");
            auto args = step.args;
            args.insert(args.end(), {"--jobs", k == 0 ? "1" : "4"});
            // The second password encrypts one file more; shredding takes the subfolder.
            if (std::string(step.what) == "encrypt with another password") {
                const std::string file = dir.Write((k == 0 ? "one" : "four") + std::string("/other"), "other");
                args.push_back(file);
            } else {
                args.push_back(std::string(step.what) == "shred" ? root + "/sub" : root);
            }
            results[k] = RunCli(args, root + "/");
        }
        EXPECT_EQ(results[1].status, results[0].status) << step.what;
        ASSERT_FALSE(results[0].lines.empty()) << step.what;
        EXPECT_EQ(results[1].lines.back(), results[0].lines.back()) << step.what << ": the last line";
        std::sort(results[0].lines.begin(), results[0].lines.end());
        std::sort(results[1].lines.begin(), results[1].lines.end());
        EXPECT_EQ(results[1].lines, results[0].lines) << step.what;
        EXPECT_EQ(TreeOf(dir, dir.File("four/")), TreeOf(dir, dir.File("one/"))) << step.what;
    }
    // What the steps must have done, so that equal results are not equally empty.
    const auto tree = TreeOf(dir, dir.File("one/"));
    EXPECT_TRUE(tree.count("f1") == 1 && tree.count("f1.enc") == 0) << "decrypted back";
    EXPECT_EQ(tree.count("other.enc"), 1u) << "another password's file is left for its password";
    EXPECT_EQ(tree.at("taken.enc"), "an .enc of the user's that must stay");
    EXPECT_FALSE(fs::exists(dir.File("four/sub/f0"))) << "shredded";
}

// Takes its time over each file, a step at a time, listening to the cancel query, and names
// its output in its turn as the algorithms do; one file fails once the files after it are
// under way.
struct TSlowOperation : TOperation {
    struct TShared {
        std::mutex lock;
        std::set<std::string> done;
        std::string failing;
        std::string quick;  // after the failing one, yet done at once: it waits for its turn
    };
    explicit TSlowOperation(std::shared_ptr<TShared> shared) : shared_(std::move(shared)) {}
    std::unique_ptr<TOperation> NewLane() const override { return std::make_unique<TSlowOperation>(shared_); }
    void ProcessFile(const std::string& f) override {
        if (BareName(f) == shared_->failing) {
            std::this_thread::sleep_for(50ms);
            throw EFileError("Cannot read file " + f + ": damaged", 5);
        }
        // A file after the failing one waits for the stop that must come; one before it is
        // done quickly.
        const bool after = BareName(f) > shared_->failing && BareName(f) != shared_->quick;
        for (auto until = std::chrono::steady_clock::now() + (after ? 20s : 5ms);
             std::chrono::steady_clock::now() < until;) {
            if (OnCancelQuery()) return Stop();
            std::this_thread::sleep_for(1ms);
        }
        if (!WaitForNamingTurn()) return Stop();
        std::lock_guard hold(shared_->lock);
        shared_->done.insert(BareName(f));
    }
    std::string GetCompletedText() const override { return "done"; }
    std::string GetDoneVerb() const override { return "done"; }
    std::shared_ptr<TShared> shared_;
};

struct TQuietHost : IOperationHost {
    bool AskPassword(const std::string&, ByteString&) override { return false; }
    void ShowMessage(const std::string&) override {}
    void Finish(TFilesIterationThread&) override {}
    void Release() override {}
};

TEST_F(ParallelWorker, AnErrorEndsTheRunWhereOneFileAtATimeWouldEndIt) {
    std::vector<std::string> files;
    for (int i = 0; i < 16; ++i) files.push_back(dir.File("f" + std::string(i < 10 ? "0" : "") + std::to_string(i)));
    for (const unsigned lanes : {1u, 4u}) {
        auto shared = std::make_shared<TSlowOperation::TShared>();
        shared->failing = "f07";
        shared->quick = "f08";
        TQuietHost host;
        auto w =
            StartOperation(std::make_unique<TSlowOperation>(shared), TSelectionMode::FilesOnly, host, files, {}, lanes);
        ASSERT_NE(w, nullptr);
        w->Wait();
        EXPECT_EQ(w->Outcome(), TRunOutcome::Failed) << lanes;
        EXPECT_NE(w->ErrorMessage().find("f07: damaged"), std::string::npos) << w->ErrorMessage();
        EXPECT_EQ(shared->done, (std::set<std::string>{"f00", "f01", "f02", "f03", "f04", "f05", "f06"})) << lanes;
        EXPECT_EQ(w->DoneCount(), 7) << lanes;
    }
}

TEST_F(ParallelWorker, ACancelStopsEveryLaneAndLeavesNoPartialOutput) {
    std::vector<std::string> files;
    for (int i = 0; i < 6; ++i)
        files.push_back(dir.Write("big" + std::to_string(i), std::string(3 << 20, char('a' + i))));
    auto op = std::make_unique<TEncrypt>();
    op->CryptoAlgorithm = &AlgorithmAt(0);
    op->PasswordBytes = ByteString::FromAscii("pw");
    op->DeleteSource = true;
    TQuietHost host;
    auto w = StartOperation(std::move(op), TSelectionMode::FilesOnly, host, {dir.File("")}, {}, 3);
    ASSERT_NE(w, nullptr);
    while (w->Progress().doneBytes == 0 && w->Outcome() == TRunOutcome::Running) std::this_thread::yield();
    CancelOperation();
    w->Wait();
    ASSERT_EQ(w->Outcome(), TRunOutcome::Cancelled);
    int kept = 0;
    for (const auto& f : files) {
        // Each file is either encrypted whole (and its source gone) or left as it was.
        if (fs::exists(f + ".enc")) {
            EXPECT_FALSE(fs::exists(f)) << f;
            EXPECT_GT(fs::file_size(f + ".enc"), std::uintmax_t(3 << 20)) << f;
        } else {
            EXPECT_EQ(fs::file_size(f), std::uintmax_t(3 << 20)) << f;
            ++kept;
        }
    }
    EXPECT_GT(kept, 0) << "the cancel came before the last file was done";
    EXPECT_EQ(w->DoneCount(), int(files.size()) - kept);
    for (const auto& e : fs::directory_iterator(dir.Path()))
        EXPECT_FALSE(e.path().filename().string().starts_with(".")) << "a temporary file stayed: " << e.path();
}

// A name that its folder's flush could not take to the disk fails its file, one file at a
// time and in lanes alike: the run ends there, the file is not counted done, its source stays
// and its output is gone, and the files after it are not begun or are dropped. In two lanes
// every flush fails: which lane flushes first is not known, but the first file fails whatever
// the order.
TEST_F(ParallelWorker, AFolderFlushThatFailsFailsItsFileAndEndsTheRun) {
    struct Case {
        unsigned lanes;
        int failingFrom;  // the first flush of the folder that fails
        std::size_t failing;
    };
    for (const Case c : {Case{1, 2, 1}, Case{2, 1, 0}}) {
        const std::string folder = std::to_string(c.lanes) + "/";
        std::vector<std::string> files;
        for (int i = 1; i <= 4; ++i)
            files.push_back(dir.Write(folder + "f" + std::to_string(i), std::string(70000, 'a')));
        auto op = std::make_unique<TEncrypt>();
        op->CryptoAlgorithm = &AlgorithmAt(0);
        op->PasswordBytes = ByteString::FromAscii("pw");
        op->DeleteSource = true;
        TQuietHost host;
        test::TFailingFolderFlush failing(dir.File(folder), EIO, c.failingFrom);
        auto w = StartOperation(std::move(op), TSelectionMode::FilesOnly, host, files, {}, c.lanes);
        ASSERT_NE(w, nullptr);
        w->Wait();
        EXPECT_GE(failing.Failed(), 1) << c.lanes;
        EXPECT_EQ(w->Outcome(), TRunOutcome::Failed) << c.lanes;
        EXPECT_NE(w->ErrorMessage().find(files[c.failing] + ".enc"), std::string::npos) << w->ErrorMessage();
        EXPECT_EQ(w->DoneCount(), int(c.failing)) << c.lanes;
        for (std::size_t i = 0; i < files.size(); ++i) {
            const bool done = i < c.failing;
            EXPECT_EQ(fs::exists(files[i] + ".enc"), done) << c.lanes << " " << files[i];
            EXPECT_TRUE(done || (fs::exists(files[i]) && fs::file_size(files[i]) == 70000u)) << c.lanes << files[i];
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.File(folder)), {}), 4) << c.lanes << ": nothing else";
    }
}

// Names its output in its turn as the algorithms do, and passes the turn on at once, before
// what stands for the output's flush; that flush fails for f1 once f2 has named its output.
struct TFlushingOperation : TOperation {
    struct TShared {
        std::mutex lock;
        std::condition_variable changed;
        std::vector<std::string> named, ended;
    };
    explicit TFlushingOperation(std::shared_ptr<TShared> shared) : shared_(std::move(shared)) {}
    std::unique_ptr<TOperation> NewLane() const override { return std::make_unique<TFlushingOperation>(shared_); }
    void ProcessFile(const std::string& f) override {
        const std::string name = BareName(f);
        if (!WaitForNamingTurn()) return Stop();
        {
            std::lock_guard hold(shared_->lock);
            shared_->named.push_back(name);
        }
        shared_->changed.notify_all();
        PassNamingTurn();
        if (name == "f1") {
            std::unique_lock hold(shared_->lock);
            shared_->changed.wait_for(hold, 5s, [this] { return shared_->named.size() == 3; });
            throw EFileError("Cannot write file " + f + ".enc: the flush failed", EIO);
        }
        if (!WaitForEndingTurn()) return Stop();
        std::lock_guard hold(shared_->lock);
        shared_->ended.push_back(name);
    }
    std::string GetCompletedText() const override { return "done"; }
    std::string GetDoneVerb() const override { return "done"; }
    std::shared_ptr<TShared> shared_;
};

// The file after one whose output has its name names its own while that name is flushed, but
// ends only after it: when the flush fails, the file after it is dropped, as one file at a
// time would never have begun it.
TEST_F(ParallelWorker, TheNextFileNamesItsOutputDuringAFlushButEndsOnlyAfterIt) {
    std::vector<std::string> files;
    for (int i = 0; i < 4; ++i) files.push_back(dir.File("f" + std::to_string(i)));
    auto shared = std::make_shared<TFlushingOperation::TShared>();
    TQuietHost host;
    auto w =
        StartOperation(std::make_unique<TFlushingOperation>(shared), TSelectionMode::FilesOnly, host, files, {}, 2);
    ASSERT_NE(w, nullptr);
    w->Wait();
    EXPECT_EQ(w->Outcome(), TRunOutcome::Failed);
    EXPECT_NE(w->ErrorMessage().find("f1.enc: the flush failed"), std::string::npos) << w->ErrorMessage();
    EXPECT_EQ(shared->named, (std::vector<std::string>{"f0", "f1", "f2"}));
    EXPECT_EQ(shared->ended, std::vector<std::string>{"f0"});
    EXPECT_EQ(w->DoneCount(), 1);
}

// Checks that no two of its calls overlap; answers every password prompt with `answer`.
struct TOneAtATimeHost : IOperationHost {
    bool AskPassword(const std::string& name, ByteString& pw) override {
        Enter();
        asked.push_back(name);
        pw = ByteString::FromAscii("right");
        Leave();
        return true;
    }
    void ShowMessage(const std::string& text) override {
        Enter();
        messages.push_back(text);
        Leave();
    }
    void Finish(TFilesIterationThread&) override {}
    void Release() override {}
    void Enter() {
        if (inside.fetch_add(1) != 0) overlapped = true;
        std::this_thread::sleep_for(5ms);  // long enough for another lane to come in
    }
    void Leave() { inside.fetch_sub(1); }
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    std::vector<std::string> asked, messages;
};

TEST_F(ParallelWorker, HostCallsComeOneAtATimeAndOneTypedPasswordServesEveryLane) {
    std::vector<std::string> files;
    for (int i = 0; i < 8; ++i) {
        const std::string f = dir.Write("p" + std::to_string(i), "plain " + std::to_string(i));
        ASSERT_EQ(AlgorithmAt(0).EncryptFile(f, ByteString::FromAscii("right"), nullptr, nullptr, nullptr),
                  TCryptoResult::Completed);
        fs::remove(f);
        files.push_back(f + ".enc");
        // Files without a known tag, each told with a message.
        files.push_back(dir.Write("junk" + std::to_string(i) + ".enc", "???junk"));
    }
    auto op = std::make_unique<TDecrypt>();
    op->PasswordBytes = ByteString::FromAscii("wrong");
    TOneAtATimeHost host;
    auto w = StartOperation(std::move(op), TSelectionMode::FilesOnly, host, files, {}, 4);
    ASSERT_NE(w, nullptr);
    w->Wait();
    EXPECT_EQ(w->Outcome(), TRunOutcome::Finished);
    EXPECT_FALSE(host.overlapped);
    EXPECT_EQ(host.asked.size(), 1u) << "the password typed once serves the files under way and those after";
    EXPECT_EQ(host.messages.size(), 8u);
    EXPECT_EQ(w->DoneCount(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(dir.Read("p" + std::to_string(i)), "plain " + std::to_string(i));
    const auto skipped = w->SkippedFiles();
    ASSERT_EQ(skipped.size(), 8u);
    for (std::size_t i = 0; i < skipped.size(); ++i)
        EXPECT_EQ(skipped[i].path, dir.File("junk" + std::to_string(i) + ".enc")) << "in list order";
}

TEST_F(ParallelWorker, JobsIsAWholeNumberFromOneTo256ForTheFileCommandsOnly) {
    const std::string file = dir.Write("a", "a");
    const std::string pw = dir.Write("pw", "password\n");
    for (const char* jobs : {"0", "257", "-1", "x", "2x", ""}) {
        const auto r = RunCli({"encrypt", "--password-file", pw, "--jobs", jobs, file}, dir.Path());
        EXPECT_EQ(r.status, 2) << jobs;
    }
    EXPECT_EQ(RunCli({"hide", "--jobs", "2", file}, dir.Path()).status, 2) << "hide takes no --jobs";
    EXPECT_FALSE(fs::exists(file + ".enc"));
    EXPECT_EQ(RunCli({"encrypt", "--password-file", pw, "-j", "256", file}, dir.Path()).status, 0);
}

}  // namespace
}  // namespace vantrel
