#include "shell/ContextMenuHandOver.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TestFolder.h"
#include "app/CmdLineActivate.h"
#include "app/AppFolders.h"
#include "platform/Files.h"
#include "platform/Registry.h"

namespace vantrel {
namespace {

TEST(HandOverPaths, RelativeNamesAreTakenFromTheWorkingFolder) {
    EXPECT_EQ(HandOverPaths({"a b.txt", "-rf", "/abs/c", "sub/d"}, false, "/home/ann/My Files"),
              (std::vector<std::string>{"/home/ann/My Files/a b.txt", "/home/ann/My Files/-rf", "/abs/c",
                                        "/home/ann/My Files/sub/d"}));
    EXPECT_EQ(HandOverPaths({"x"}, false, "/"), (std::vector<std::string>{"/x"}));
}

TEST(HandOverPaths, UrisOfLocalFilesAreDecoded) {
    EXPECT_EQ(HandOverPaths({"file:///home/ann/a%20%22b%22%FF", "file://localhost/x%2"}, true, "/"),
              (std::vector<std::string>{"/home/ann/a \"b\"\xFF", "/x%2"}));
}

TEST(HandOverPaths, RefusesWhatOneLineCannotCarryOrIsNotLocal) {
    for (const auto& [item, uris] : std::vector<std::pair<std::string, bool>>{
             {"/a\nb", false}, {"a\rb", false}, {"file:///a%0Ab", true}, {"file:///a%00b", true},
             {"sftp://host/a", true}, {"file://host/a", true}, {"/plain/path", true}, {"smb://host/share/a", false}}) {
        EXPECT_THROW(HandOverPaths({"/fine", item}, uris, "/"), EHandOverRefused) << item;
    }
}

// The whole run with a stub in place of the program's start.
class HandOverRun : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAppFolders();
        program = dir.Write("app/vantrel", "#!/bin/sh\n");
        ::chmod(program.c_str(), 0755);
        WriteRegistryString("HKEY_CURRENT_USER", "Software\\Halcorne\\Vantrel", "AppPath", dir.File("app/"));
    }
    int Run(const std::vector<std::string>& arguments) {
        return RunContextMenuHandOver(
            arguments,
            [this](const std::string& p, const std::vector<std::string>& a) {
                started.push_back(p);
                started.insert(started.end(), a.begin(), a.end());
                return true;
            },
            [this](const std::string& text) { notices.push_back(text); });
    }
    void TearDown() override { ResetAppFolders(); }
    test::TestFolder dir;
    std::string program;
    std::vector<std::string> started, notices;
};

TEST_F(HandOverRun, WritesTheListWithAMarkAndStartsTheProgramWithTheSwitch) {
    ASSERT_EQ(Run({"/shred", "/x/a", "/x/\xFF b"}), 0);
    EXPECT_EQ(started, (std::vector<std::string>{program, "/shred"}));
    const std::string list = dir.Read(dir.DataFolder() + "todo");
    EXPECT_EQ(list, "\xEF\xBB\xBF/x/a\n/x/\xFF b\n");
    EXPECT_EQ(ParseCommandLineList(list), (std::vector<std::string>{"/x/a", "/x/\xFF b"}));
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
        {"file:///x/Invoice%20100%25.txt\nfile:///x/%C3%A4%2541\n", "\xEF\xBB\xBF/x/Invoice 100%.txt\n/x/\xC3\xA4%41\n"},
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
        if (c.value) ::setenv("TEST_SELECTED_URIS", c.value, 1);
        else ::unsetenv("TEST_SELECTED_URIS");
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
            EXPECT_EQ(dir.Read(dir.DataFolder() + "todo"), c.list) << shown;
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

}  // namespace
}  // namespace vantrel
