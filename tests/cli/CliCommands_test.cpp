// vantrel-cli's commands run in-process, on string streams and a scripted terminal, so a
// test can answer a prompt, press Ctrl-C at a chosen moment and read what each stream got.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <sstream>
#include <thread>

#include "TestFolder.h"
#include "cli/CliMain.h"
#include "operations/FilesIterationThread.h"
#include "platform/FileAttributes.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

// Exit status and everything written to each of the two streams during one Exec.
struct TCliRun {
    int status;
    std::string out;
    std::string err;
};

class CliCommandsTest : public ::testing::Test {
protected:
    // Every test runs under the same VANTREL_CODEPAGE value that the out-of-process tests pass on
    // their command line.
    void SetUp() override { ::setenv("VANTREL_CODEPAGE", "1252", 1); }

    // Runs one command. With `terminal`, each question is answered by the next of
    // `answers`, and the terminal ends when they run out; `onAsk` may stand in for them.
    TCliRun Exec(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        cli::TCliContext context{out, err};
        // Each prompt is recorded before anything else, so a test can check what was asked even
        // without a terminal; an empty optional stands for input that has ended.
        auto ask = [this](const std::string& prompt) -> std::optional<std::string> {
            prompts.push_back(prompt);
            if (!terminal) return std::nullopt;
            if (onAsk) return onAsk(prompt);
            if (answers.empty()) return std::nullopt;
            std::string a = answers.front();
            answers.pop_front();
            return a;
        };
        // Both kinds of question draw from the one answers queue, in the order they are asked.
        context.askHidden = ask;
        context.askVisible = ask;
        context.haveTerminal = terminal;
        // exchange(false) reports a pending Ctrl-C once and clears it, so one press is taken by
        // one check.
        context.takeInterrupt = [this] { return interrupt.exchange(false); };
        const int status = cli::Run(context, args);
        return {status, out.str(), err.str()};
    }
    // Every call rewrites the same pw.txt and returns its path.
    std::string Password(const std::string& text) { return dir.Write("pw.txt", text + "\n"); }

    test::TestFolder dir;
    bool terminal = false;
    std::deque<std::string> answers;
    std::vector<std::string> prompts;
    std::function<std::optional<std::string>(const std::string&)> onAsk;
    // Set by onAsk and cleared by takeInterrupt; it is atomic because the two may be called from
    // different threads of the run.
    std::atomic<bool> interrupt{false};
};

constexpr const char* kEnterPasswordFirst = "Enter password before perfom this operation please.";

// Every way of giving no password is refused before anything is written.
TEST_F(CliCommandsTest, AnEmptyPasswordEncryptsNothing) {
    dir.Write("a.txt", "secret");
    struct Case {
        const char* how;
        std::string option;
        bool terminal;
        std::deque<std::string> answers;
    };
    // The key-file case reuses zero.txt, which the case before it writes while the array is built,
    // so the file exists by the time the loop runs. An empty first line counts as no password even
    // with text after it.
    const Case cases[] = {
        {"a password file with an empty first line",
         "--password-file=" + dir.Write("empty.txt", "\nsecond line\n"),
         false,
         {}},
        {"an empty password file", "--password-file=" + dir.Write("zero.txt", ""), false, {}},
        {"an empty key file", "--key-file=" + dir.File("zero.txt"), false, {}},
        {"an empty password typed twice", "", true, {"", ""}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"encrypt"};
        // An option is passed as two arguments, name then value, split at its first '='.
        if (!c.option.empty()) {
            const auto eq = c.option.find('=');
            args.push_back(c.option.substr(0, eq));
            args.push_back(c.option.substr(eq + 1));
        }
        args.push_back(dir.File("a.txt"));
        // Each case sets the terminal and its answers afresh, since Exec reads them from the
        // fixture.
        terminal = c.terminal;
        answers = c.answers;
        const auto r = Exec(args);
        EXPECT_EQ(r.status, 1) << c.how << ": " << r.err;
        EXPECT_NE(r.err.find(kEnterPasswordFirst), std::string::npos) << c.how << ": " << r.err;
        EXPECT_FALSE(fs::exists(dir.File("a.txt.enc"))) << c.how;
    }
}

TEST_F(CliCommandsTest, APasswordTypedOnTheTerminalIsAskedTwiceAndMustMatch) {
    dir.Write("a.txt", "secret");
    terminal = true;
    answers = {"one", "One"};
    auto r = Exec({"encrypt", dir.File("a.txt")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Password you entered second time is different from the one you entered first time!"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(dir.File("a.txt.enc")));
    // The mismatched run asks exactly twice and stops there.
    EXPECT_EQ(prompts, (std::vector<std::string>{"Password: ", "Password again: "}));

    answers = {"one", "one"};
    prompts.clear();
    r = Exec({"encrypt", dir.File("a.txt")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("1 file was encrypted"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << "messages go to the error stream";
    // The source goes, so decrypting has a free name to write a.txt to.
    fs::remove(dir.File("a.txt"));

    answers = {"one"};
    prompts.clear();
    r = Exec({"decrypt", dir.File("a.txt.enc")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(prompts, (std::vector<std::string>{"Password: "})) << "decrypting asks once";
    EXPECT_EQ(dir.Read("a.txt"), "secret");
}

// Ctrl-C while the run waits on the password of its first file: that file is given up, the
// other never gets its turn, and the run says it was cancelled.
TEST_F(CliCommandsTest, CtrlCCancelsTheRunAndItSaysSo) {
    const std::string pw = Password("right");
    dir.Write("d/a", "a");
    dir.Write("d/b", "b");
    // This setup run deletes d/a and d/b, leaving only a.enc and b.enc to decrypt.
    ASSERT_EQ(Exec({"encrypt", "--delete-source", "--password-file", pw, dir.File("d")}).status, 0);
    terminal = true;
    // The first prompt, for the run's password, gets a wrong answer, so a prompt for a file
    // follows. That prompt presses Ctrl-C and holds back its answer until the worker reports it is
    // cancelled, or ten seconds pass, so the cancel is seen before the prompt returns.
    onAsk = [this](const std::string& prompt) -> std::optional<std::string> {
        if (prompt == "Password: ") return "wrong";
        interrupt = true;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        auto worker = CurrentWorker();
        while (!worker->IsCancelled() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return std::nullopt;
    };
    const auto r = Exec({"decrypt", "--delete-source", dir.File("d")});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("vantrel-cli: cancelled; 0 file was decrypted"), std::string::npos) << r.err;
    // Which file is asked about first is left open; only the number of file prompts, one, is
    // checked.
    EXPECT_EQ(std::count(prompts.begin(), prompts.end(), "Enter vaild password for a.enc: ") +
                  std::count(prompts.begin(), prompts.end(), "Enter vaild password for b.enc: "),
              1)
        << "the second file never had its turn";
    // Both encrypted files survive and no plain file comes back, so neither was decrypted or
    // deleted.
    EXPECT_TRUE(fs::exists(dir.File("d/a.enc")) && fs::exists(dir.File("d/b.enc")));
    EXPECT_FALSE(fs::exists(dir.File("d/a")) || fs::exists(dir.File("d/b")));
}

// The names of h/ that the system shows as hidden, in order.
std::string HiddenIn(const test::TestFolder& dir) {
    std::string hidden;
    for (const char* name : {"a", "b", "c", "d"}) {
        // A name whose attributes cannot be read counts as not hidden.
        const std::uint32_t attributes = GetFileAttributesOf(dir.File(std::string("h/") + name));
        if (attributes != kInvalidFileAttributes && (attributes & kFileAttributeHidden)) hidden += name;
    }
    return hidden;
}

// Indexes name the items as `hidden` listed them, in whatever order they are given.
TEST_F(CliCommandsTest, ShowTakesTheIndexesAsListedBeforeAnyItemMoves) {
    // Indexes refer to the listing from before the run, and repeats count once. 3, 0, 2, 0 picks
    // d, a and c, so three items are shown and b stays, becoming index 0 of the new listing.
    const std::string main = Password("main");
    for (const char* f : {"h/a", "h/b", "h/c", "h/d"}) dir.Write(f, "x");
    ASSERT_EQ(
        Exec({"hide", "--password-file", main, dir.File("h/a"), dir.File("h/b"), dir.File("h/c"), dir.File("h/d")})
            .status,
        0);
    const auto r = Exec({"show", "--password-file", main, "3", "0", "2", "0"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("3 files were"), std::string::npos) << r.err;
    EXPECT_EQ(HiddenIn(dir), "b");
    EXPECT_EQ(Exec({"hidden"}).out, "0\tfile\t" + dir.File("h/b") + "\n");
}

TEST_F(CliCommandsTest, ShowWithAWrongMainPasswordShowsNothing) {
    dir.Write("h/a", "x");
    ASSERT_EQ(Exec({"hide", "--password-file", Password("main"), dir.File("h/a")}).status, 0);
    terminal = true;
    answers = {"Main"};
    const auto r = Exec({"show", "--all"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("You entered wrong password!"), std::string::npos) << r.err;
    // Only the main password is asked for, once, and the wrong answer ends the run.
    EXPECT_EQ(prompts, (std::vector<std::string>{"Main password: "}));
    EXPECT_EQ(HiddenIn(dir), "a");
}

TEST_F(CliCommandsTest, VersionAndHelpGoToTheOutputStream) {
    auto r = Exec({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("vantrel-cli ", 0), 0u) << r.out;
    r = Exec({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("usage:"), std::string::npos);
    r = Exec({"encrypt"});
    EXPECT_EQ(r.status, 2);
    // A missing PATH is a usage error: status 2, with the usage text after the message on the
    // error stream.
    EXPECT_NE(r.err.find("vantrel-cli: no PATH given\nusage:"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace vantrel
