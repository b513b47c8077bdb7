#include "shell/ContextMenuHelper.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "TestFolder.h"
#include "app/AppFolders.h"
#include "app/CmdLineActivate.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/Registry.h"

namespace vantrel {
namespace {

#ifndef _WIN32  // the file managers' selections; on Windows the shell hands over absolute names
TEST(HandOverPaths, RelativeNamesAreTakenFromTheWorkingFolder) {
    EXPECT_EQ(HandOverPaths({"a b.txt", "-rf", "/abs/c", "sub/d"}, false, "/home/ann/My Files"),
              (std::vector<std::string>{"/home/ann/My Files/a b.txt", "/home/ann/My Files/-rf", "/abs/c",
                                        "/home/ann/My Files/sub/d"}));
    EXPECT_EQ(HandOverPaths({"x"}, false, "/"), (std::vector<std::string>{"/x"}));
}
#else
// Explorer's names: a drive's and a share's are whole; only a name without either is relative.
TEST(HandOverPaths, DriveAndShareNamesAreAbsolute) {
    EXPECT_EQ(HandOverPaths({"C:\\x", "\\\\server\\share\\y", "d:/z", "rel"}, false, "C:\\work"),
              (std::vector<std::string>{"C:\\x", "\\\\server\\share\\y", "d:/z", "C:\\work\\rel"}));
}
#endif

TEST(HandOverPaths, UrisOfLocalFilesAreDecoded) {
    EXPECT_EQ(HandOverPaths({"file:///home/ann/a%20%22b%22%FF", "file://localhost/x%2"}, true, "/"),
              (std::vector<std::string>{"/home/ann/a \"b\"\xFF", "/x%2"}));
}

TEST(HandOverPaths, RefusesWhatOneLineCannotCarryOrIsNotLocal) {
    for (const auto& [item, uris] : std::vector<std::pair<std::string, bool>>{{"/a\nb", false},
                                                                              {"a\rb", false},
                                                                              {"file:///a%0Ab", true},
                                                                              {"file:///a%00b", true},
                                                                              {"sftp://host/a", true},
                                                                              {"file://host/a", true},
                                                                              {"/plain/path", true},
                                                                              {"smb://host/share/a", false}}) {
        EXPECT_THROW(HandOverPaths({"/fine", item}, uris, "/"), EHandOverRefused) << item;
    }
}

// What the program does with the list at its start: move it aside whole, then read it.
std::vector<std::string> TakeListAsTheProgramDoes(const std::string& dataFolder, const std::string& mine) {
    // Replacing the list an earlier case took, as the program's own move does.
    if (RenamePath(dataFolder + "todo", mine) != 0) return {};
    std::ifstream in(test::U8Path(mine), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseCommandLineList(bytes);
}

// The whole run with a stub in place of the program's start, which takes the list as the
// program does.
class HandOverRun : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAppFolders();
#ifdef _WIN32
        program = dir.Write("app/vantrel.exe", "");
#else
        program = dir.Write("app/vantrel", "#!/bin/sh\n");
#endif
        ::chmod(program.c_str(), 0755);
        WriteRegistryString("HKEY_CURRENT_USER", "Software\\Halcorne\\Vantrel", "AppPath", dir.File("app/"));
    }
    int Run(const std::vector<std::string>& arguments) {
        return RunContextMenuHandOver(
            arguments,
            [this](const std::string& p, const std::vector<std::string>& a) {
                started.push_back(p);
                started.insert(started.end(), a.begin(), a.end());
                const std::string mine = dir.DataFolder() + "taken";
                taken = TakeListAsTheProgramDoes(dir.DataFolder(), mine);
                takenBytes = dir.Read(mine);
                return true;
            },
            [this](const std::string& text) { notices.push_back(text); });
    }
    void TearDown() override { ResetAppFolders(); }
    test::TestFolder dir;
    std::string program;
    std::vector<std::string> started, notices, taken;
    std::string takenBytes;
};

TEST_F(HandOverRun, WritesTheListWithAMarkAndStartsTheProgramWithTheSwitch) {
    ASSERT_EQ(Run({"/shred", "/x/a", "/x/\xFF b"}), 0);
    EXPECT_EQ(started, (std::vector<std::string>{program, "/shred"}));
    EXPECT_EQ(takenBytes, "\xEF\xBB\xBF/x/a\n/x/\xFF b\n");
    EXPECT_EQ(taken, (std::vector<std::string>{"/x/a", "/x/\xFF b"}));
}

TEST_F(HandOverRun, ALineBreakRefusesTheWholeSelectionWithANotice) {
    dir.Write("Vantrel/todo", "old");
    EXPECT_EQ(Run({"/hide", "/x/a", "/x/evil\n/x/a"}), 1);
    EXPECT_TRUE(started.empty());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("line break"), std::string::npos);
    EXPECT_EQ(dir.Read(dir.DataFolder() + "todo"), "old");
}

TEST_F(HandOverRun, WrongSwitchesAndEmptySelectionsStartNothing) {
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {}, {"/ENCRYPT", "/x"}, {"encrypt", "/x"}, {"/show", "/x"}, {"/activate", "/x"}, {"/encrypt"}}) {
        EXPECT_NE(Run(arguments), 0);
    }
    EXPECT_TRUE(started.empty());
    EXPECT_FALSE(FileExists(dir.DataFolder() + "todo"));
}

// Nautilus and Caja pass "Invoice 100%.txt" as "Invoice 100txt"; the variable they set beside
// it is what counts, and the arguments only when it is unset or empty.
TEST_F(HandOverRun, TheSelectionVariableOutranksTheMangledArguments) {
    struct Case {
        const char* value;  // nullptr: unset
        std::string list;   // "" : refused
    };
    const Case cases[] = {
        {"file:///x/Invoice%20100%25.txt\nfile:///x/%C3%A4%2541\n",
         "\xEF\xBB\xBF/x/Invoice 100%.txt\n/x/\xC3\xA4%41\n"},
        {"file:///x/a\r\n\nfile://localhost/x/b", "\xEF\xBB\xBF/x/a\n/x/b\n"},
        {nullptr, "\xEF\xBB\xBF/x/Invoice 100txt\n"},
        {"", "\xEF\xBB\xBF/x/Invoice 100txt\n"},
        {"\n", "\xEF\xBB\xBF/x/Invoice 100txt\n"},
        {"trash:///Invoice%20100%25.txt\n", ""},
        {"smb://host/share/a\n", ""},
        {"file:///x/a%0Ab\n", ""},
        {"/x/a\n", ""},
    };
    for (const auto& c : cases) {
        started.clear();
        notices.clear();
        ::unlink((dir.DataFolder() + "todo").c_str());
        if (c.value)
            ::setenv("TEST_SELECTED_URIS", c.value, 1);
        else
            ::unsetenv("TEST_SELECTED_URIS");
        const int code = Run({"--uris-from", "TEST_SELECTED_URIS", "/encrypt", "/x/Invoice 100txt"});
        const std::string shown = c.value ? c.value : "(unset)";
        if (c.list.empty()) {
            EXPECT_EQ(code, 1) << shown;
            EXPECT_TRUE(started.empty()) << shown;
            EXPECT_EQ(notices.size(), 1u) << shown;
            EXPECT_FALSE(FileExists(dir.DataFolder() + "todo")) << shown;
        } else {
            EXPECT_EQ(code, 0) << shown;
            EXPECT_EQ(started, (std::vector<std::string>{program, "/encrypt"})) << shown;
            EXPECT_EQ(takenBytes, c.list) << shown;
        }
    }
    ::unsetenv("TEST_SELECTED_URIS");
}

TEST_F(HandOverRun, AMissingProgramIsReported) {
    ::unlink(program.c_str());
    EXPECT_EQ(Run({"/encrypt", "/x"}), 1);
    EXPECT_TRUE(started.empty());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find(program), std::string::npos);
}

// The shred program starts slowly; the encrypt hand-over comes 20 ms after the shred one.
// Each program must read the paths chosen for it.
TEST_F(HandOverRun, TwoHandOversInQuickSuccessionEachReachTheirOwnProgram) {
    using namespace std::chrono_literals;
    const std::string data = dir.DataFolder();
    std::mutex mutex;
    std::map<std::string, std::vector<std::string>> read;
    std::vector<std::thread> programs;
    const auto start = [&](const std::string&, const std::vector<std::string>& a) {
        std::lock_guard lock(mutex);
        const std::string operation = a.at(0);
        programs.emplace_back([&, operation] {
            std::this_thread::sleep_for(operation == "/shred" ? 150ms : 10ms);
            auto paths = TakeListAsTheProgramDoes(data, data + "taken" + operation.substr(1));
            std::lock_guard done(mutex);
            read[operation] = std::move(paths);
        });
        return true;
    };
    int shredStatus = -1, encryptStatus = -1;
    std::thread shred([&] {
        shredStatus = RunContextMenuHandOver({"/shred", "/a/old-draft.txt"}, start, [](auto&) {});
    });
    std::this_thread::sleep_for(20ms);
    std::thread encrypt([&] {
        encryptStatus = RunContextMenuHandOver({"/encrypt", "/b/thesis.txt"}, start, [](auto&) {});
    });
    shred.join();
    encrypt.join();
    for (auto& p : programs) p.join();
    EXPECT_EQ(shredStatus, 0);
    EXPECT_EQ(encryptStatus, 0);
    EXPECT_EQ(read["/shred"], std::vector<std::string>{"/a/old-draft.txt"});
    EXPECT_EQ(read["/encrypt"], std::vector<std::string>{"/b/thesis.txt"});
}

// A program that never takes its list: the hand-over is refused with a notice and its list
// removed, so the next program started gets only its own.
TEST_F(HandOverRun, AListNotTakenInTimeIsWithdrawnAndRefused) {
    using namespace std::chrono_literals;
    const THandOverTimes quick{1000ms, 100ms};
    const auto ignore = [](const std::string&, const std::vector<std::string>&) { return true; };
    EXPECT_EQ(
        RunContextMenuHandOver(
            {"/shred", "/a/old-draft.txt"}, ignore, [this](const std::string& t) { notices.push_back(t); }, quick),
        1);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("did not take"), std::string::npos) << notices[0];
    EXPECT_FALSE(FileExists(dir.DataFolder() + "todo"));

    // The program could not be started at all: nothing stays behind either.
    const auto fails = [](const std::string&, const std::vector<std::string>&) { return false; };
    EXPECT_EQ(RunContextMenuHandOver(
                  {"/hide", "/a/x"}, fails, [](auto&) {}, quick),
              1);
    EXPECT_FALSE(FileExists(dir.DataFolder() + "todo"));
}

// While a hand-over holds the lock (its program has not taken the list yet), the next one
// waits, and gives up with a notice rather than write over the list.
TEST_F(HandOverRun, AHandOverWaitsForTheOneBeforeItAndGivesUpWithANotice) {
    using namespace std::chrono_literals;
    const std::string data = dir.DataFolder();
    ASSERT_TRUE(std::filesystem::create_directories(data) || std::filesystem::is_directory(data));
    dir.Write("Vantrel/todo", "\xEF\xBB\xBF/a/old-draft.txt\n");
    std::optional<TFileLock> earlier;
    earlier.emplace(data + "todo.lock", 0ms);
    const auto start = [this](const std::string&, const std::vector<std::string>&) {
        started.push_back("started");
        return true;
    };
    EXPECT_EQ(RunContextMenuHandOver({"/encrypt", "/b/thesis.txt"}, start,
                                     [this](const std::string& t) { notices.push_back(t); }, {200ms, 100ms}),
              1);
    EXPECT_TRUE(started.empty());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("still being handed over"), std::string::npos) << notices[0];
    EXPECT_EQ(ParseCommandLineList(dir.Read(data + "todo")), std::vector<std::string>{"/a/old-draft.txt"});
}

}  // namespace
}  // namespace vantrel
