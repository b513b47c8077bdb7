/*
 * Checks the platform folder helpers: where the roaming data root comes from, the trailing
 * separator helpers, name masks, nested folder creation, the process-wide data and program
 * folders, system error text, and the local clock. ScopedVar changes one environment variable for
 * a block and puts it back when the block ends, so the root tests can try several values in turn.
 * Tests that set the app folders end with ResetAppFolders, so the next test again sees folders
 * taken from the environment.
 */
#include "platform/Folders.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TestFolder.h"
#include "app/AppFolders.h"
#include "platform/Clock.h"
#include "platform/SysError.h"

namespace vantrel {
namespace {

// Sets or clears one variable for a scope.
class ScopedVar {
public:
    // The old value is copied into a std::string before setenv runs, because a later setenv or
    // unsetenv may overwrite the string that getenv returned. A null value removes the variable.
    ScopedVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Puts back what the constructor found: the old text if the variable existed, otherwise no
    // variable at all.
    ~ScopedVar() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object. Every caller here passes a
    // string literal.
    const char* name_;
    // An empty optional means the variable was absent, which is not the same as present with an
    // empty value.
    std::optional<std::string> old_;
};

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

#ifdef _WIN32
// The system's root is read first with the variable removed, so the relative-path case can be
// compared with it. Checking for at least four characters guards the reads of the second and last
// characters.
TEST(Folders, RoamingRootIsTheGivenOrTheSystemsAndEndsWithSeparator) {
    std::string system;
    {
        ScopedVar given("VANTREL_APPDATA", nullptr);
        system = RoamingDataRoot();
    }
    ASSERT_GE(system.size(), 4u);
    EXPECT_EQ(system[1], ':');
    EXPECT_EQ(system.back(), '\\');
    {
        ScopedVar given("VANTREL_APPDATA", "C:\\cfg");
        EXPECT_EQ(RoamingDataRoot(), "C:\\cfg\\");
    }
    {
        ScopedVar given("VANTREL_APPDATA", "C:\\cfg\\");
        EXPECT_EQ(RoamingDataRoot(), "C:\\cfg\\");
    }
    {
        ScopedVar given("VANTREL_APPDATA", "relative\\cfg");  // only a full path stands for the folder
        EXPECT_EQ(RoamingDataRoot(), system);
    }
}

TEST(Folders, SeparatorsAtTheEndKeepTheRoots) {
    EXPECT_EQ(WithTrailingSeparator("C:\\a"), "C:\\a\\");
    EXPECT_EQ(WithTrailingSeparator("C:/a/"), "C:/a/");
    // Mixed backslashes and slashes at the end are all stripped. A bare drive root or a lone
    // separator stays as it is, because stripping would change which folder it names.
    EXPECT_EQ(WithoutTrailingSeparators("C:\\a\\/"), "C:\\a");
    EXPECT_EQ(WithoutTrailingSeparators("C:\\"), "C:\\");
    EXPECT_EQ(WithoutTrailingSeparators("\\"), "\\");
}

// The case-insensitive match also covers non-ASCII letters. The mask must match the whole name,
// and a semicolon is not a list separator, so "*.lng;*.txt" is one mask that matches nothing here.
TEST(Folders, NameMasksIgnoreLetterCase) {
    EXPECT_TRUE(NameMatchesMask("Русский.LNG", "*.lng"));
    EXPECT_TRUE(NameMatchesMask("a.lng", "?.lng"));
    EXPECT_FALSE(NameMatchesMask("a.lng.bak", "*.lng"));
    EXPECT_FALSE(NameMatchesMask("a.lng", "*.lng;*.txt"));
}
#else
TEST(Folders, RoamingRootAlwaysEndsWithSeparator) {
    // HOME is fixed so the fallback for an unset or relative XDG_CONFIG_HOME is the predictable
    // /home/ann/.config/.
    ScopedVar home("HOME", "/home/ann");
    {
        ScopedVar xdg("XDG_CONFIG_HOME", "/tmp/cfg");
        EXPECT_EQ(RoamingDataRoot(), "/tmp/cfg/");
    }
    {
        ScopedVar xdg("XDG_CONFIG_HOME", "/tmp/cfg/");
        EXPECT_EQ(RoamingDataRoot(), "/tmp/cfg/");
    }
    {
        ScopedVar xdg("XDG_CONFIG_HOME", "relative/cfg");  // ignored, as the XDG rules say
        EXPECT_EQ(RoamingDataRoot(), "/home/ann/.config/");
    }
    {
        ScopedVar xdg("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(RoamingDataRoot(), "/home/ann/.config/");
    }
}
#endif

// The call succeeds when the folder already exists, even with a trailing separator. It fails when
// part of the path is a regular file.
TEST(Folders, CreateFolderWithParents) {
    test::TestFolder dir;
    EXPECT_TRUE(CreateFolderWithParents(dir.File("a/b/c")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("a/b/c")));
    EXPECT_TRUE(CreateFolderWithParents(dir.File("a/b/c/")));  // already there
    dir.Write("file", "x");
    EXPECT_FALSE(CreateFolderWithParents(dir.File("file/sub")));
}

TEST(AppFolders, DataFolderFollowsTheEnvironmentUntilSet) {
    test::TestFolder dir;
    ResetAppFolders();
    // With the folders reset, asking for the data folder both derives it from the environment and
    // creates the Vantrel folder under the test folder.
    EXPECT_EQ(GetDataFolder(), dir.DataFolder());
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() + "Vantrel"));
}

TEST(AppFolders, InitSetsBothFoldersWithSeparators) {
    test::TestFolder dir;
    // Missing parents are created, and the stored value gets the platform separator appended.
    InitAppFolders(dir.Path() + "deep/er/Vantrel");  // no separator at the end
    EXPECT_EQ(GetDataFolder(), dir.Path() + "deep/er/Vantrel" + kSeparator);
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() + "deep/er/Vantrel"));

    const std::string program = GetProgramFolder();
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(program.back(), kSeparator);
    // The program folder is the executable's own folder: the folder plus the file name must equal
    // the full executable path.
    EXPECT_EQ(program + std::filesystem::path(ExecutablePath()).filename().string(), ExecutablePath());
    ResetAppFolders();
}

// The blocker is a file, so the folder cannot be created. The path is still recorded, with a
// separator, and no exception escapes.
TEST(AppFolders, UncreatableDataFolderIsNotAnError) {
    test::TestFolder dir;
    dir.Write("blocker", "x");
    EXPECT_NO_THROW(SetDataFolder(dir.File("blocker/Vantrel")));
    EXPECT_EQ(GetDataFolder(), dir.File("blocker/Vantrel") + kSeparator);
    ResetAppFolders();
}

// The expected texts are the system's own messages in an English setup.
TEST(SysError, FramesTheSystemText) {
#ifdef _WIN32
    // The system's texts in its language (English here), without their full stop and line break.
    EXPECT_EQ(FormatSysError(5), "Error #5 Access denied");
    EXPECT_EQ(FormatSysError(2), "Error #2 File not found");
    EXPECT_EQ(FormatSysError(32), "Error #32 Sharing violation");
    EXPECT_EQ(FormatSysError(99999), "Error #99999 ");  // no text: the number alone
#else
    EXPECT_EQ(FormatSysError(5), "Error #5 Input/output error");
    EXPECT_EQ(FormatSysError(2), "Error #2 No such file or directory");
    EXPECT_EQ(FormatSysError(0), "Error #0 Success");
    EXPECT_EQ(FormatSysError(99999), "Error #99999 Unknown error 99999");
#endif
}

TEST(Clock, LocalTimeIsSane) {
    const TLocalTime t = LocalTimeNow();
    EXPECT_GE(t.year, 2024);
    EXPECT_TRUE(t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31);
    // Only ranges are checked because the values change from run to run. Allowing a second of 60
    // leaves room for a leap second.
    EXPECT_TRUE(t.hour < 24 && t.minute < 60 && t.second < 61 && t.millisecond < 1000);
}

}  // namespace
}  // namespace vantrel
