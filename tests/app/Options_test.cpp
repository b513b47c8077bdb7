/*
 * Checks how TOptions reads and writes the [Options] section of an ini file, either the
 * options.ini of the data folder or a file given to its constructor. The fixture writes whole
 * files through Options(), which always puts the [Options] header first. SetUp and TearDown both
 * call ResetAppFolders, so no test starts from the folder state another one left behind. Reads
 * take a key and a default and give back the default whenever the file, the key or a usable value
 * is absent, while a failed write raises EProfileError. Most cases build a fresh TOptions, and one
 * test shows that a single instance sees a file rewritten between two reads.
 */
#include "app/OptionsUnit.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "TestFolder.h"
#include "app/AppFolders.h"
#include "platform/ProfileFile.h"

namespace vantrel {
namespace {

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAppFolders(); }
    void TearDown() override { ResetAppFolders(); }
    // Replaces the whole file at each call and returns its path, so a loop can write one case
    // after another into the same place.
    std::string Options(const std::string& body) { return dir.Write("Vantrel/options.ini", "[Options]\n" + body); }
    test::TestFolder dir;
};

TEST_F(OptionsTest, NoFileGivesTheDefaults) {
    TOptions options;
    EXPECT_EQ(options.FileName(), dir.DataFolder() + "options.ini");
    EXPECT_EQ(options.ReadInteger("LanguageID", 1033), 1033);
    EXPECT_EQ(options.ReadString("LanguageID", "1033"), "1033");
    EXPECT_TRUE(options.ReadBool("IntegrateContextMenu", true));
    EXPECT_FALSE(options.ReadBool("CascadeContextMenu", false));
    // Reading the defaults does not create the file.
    EXPECT_FALSE(std::filesystem::exists(options.FileName()));
}

TEST_F(OptionsTest, ReadInteger) {
    // Decimal takes an optional sign and spaces around it. Hex takes 0x or 0X, so 0x407 = 4*256 +
    // 7 = 1031, and is read as 32 bits: 0xFFFFFFFF wraps to -1, and leading zeros do not count
    // against the width. Anything else yields the default -7, including a value outside int, hex
    // over 32 bits, a sign before hex, or text after the digits.
    const std::pair<const char*, int> cases[] = {
        {"1031", 1031},
        {"0x407", 1031},
        {"0X407", 1031},
        {"0x7fffffff", INT_MAX},
        {"0xFFFFFFFF", -1},
        {"0x0000000001", 1},
        {"-1", -1},
        {"+5", 5},
        {"  42  ", 42},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        // no such number: the default
        {"abc", -7},
        {"", -7},
        {"0x", -7},
        {"0xZZ", -7},
        {"12abc", -7},
        {"1 2", -7},
        {"2147483648", -7},
        {"-2147483649", -7},
        {"0x100000000", -7},
        {"-0x10", -7},
        {"$10", -7},
        {"+", -7},
    };
    for (const auto& [text, expected] : cases) {
        // Each case rewrites the file and reads through a new TOptions, so nothing from the
        // previous case can answer.
        Options(std::string("LanguageID=") + text + "\n");
        EXPECT_EQ(TOptions().ReadInteger("LanguageID", -7), expected) << text;
    }
}

TEST_F(OptionsTest, HexLanguageIdIsAnIntegerButStaysTextForFileNames) {
    Options("LanguageID=0x407\n");
    TOptions options;
    EXPECT_EQ(options.ReadInteger("LanguageID", 1033), 1031);
    // The string read gives the stored text unchanged, while the integer read of the same key
    // parses it.
    EXPECT_EQ(options.ReadString("LanguageID", "1033"), "0x407");
}

TEST_F(OptionsTest, ReadBool) {
    // Each case is text, default, expected. Any integer other than zero is true and zero is false.
    // Text that is not an integer, even yes or true, yields the default, so abc gives true with a
    // true default and false with a false one.
    const std::tuple<const char*, bool, bool> cases[] = {
        {"1", false, true},  {"2", false, true},    {"-1", false, true},   {"0", true, false},
        {"abc", true, true}, {"abc", false, false}, {"yes", false, false}, {"true", true, true},
    };
    for (const auto& [text, def, expected] : cases) {
        Options(std::string("IntegrateContextMenu=") + text + "\n");
        EXPECT_EQ(TOptions().ReadBool("IntegrateContextMenu", def), expected) << text << " default " << def;
    }
}

TEST_F(OptionsTest, SectionNameIgnoresCaseAndEveryReadSeesTheDisk) {
    // Both the section header and the key are matched here without regard to letter case.
    const std::string file = dir.Write("Vantrel/options.ini", "[OPTIONS]\ncascadecontextmenu=1\n");
    TOptions options;
    EXPECT_TRUE(options.ReadBool("CascadeContextMenu", false));
    // The same instance sees the rewritten file, so values are not kept between reads.
    dir.Write("Vantrel/options.ini", "[Options]\nCascadeContextMenu=0\n");
    EXPECT_FALSE(options.ReadBool("CascadeContextMenu", true));
}

TEST_F(OptionsTest, WriteBoolWritesOneOrZero) {
    TOptions options(dir.File("given.ini"));
    options.WriteBool("IntegrateContextMenu", false);
    options.WriteBool("CascadeContextMenu", true);
    // New keys are appended in the order they are written.
    EXPECT_EQ(dir.Read("given.ini"), "[Options]\nIntegrateContextMenu=0\nCascadeContextMenu=1\n");
    // A key written in another case replaces the existing line in place, keeping its stored
    // spelling, rather than adding a second line.
    options.WriteBool("integratecontextmenu", true);
    EXPECT_EQ(dir.Read("given.ini"), "[Options]\nIntegrateContextMenu=1\nCascadeContextMenu=1\n");
}

TEST_F(OptionsTest, RefusedWriteNamesTheFile) {
    // The folder missing/ is never created, so this write cannot succeed.
    const std::string file = dir.File("missing/options.ini");
    TOptions options(file);
    try {
        options.WriteBool("CascadeContextMenu", true);
        FAIL() << "no error";
    } catch (const EProfileError& e) {
        // The message carries the full path the constructor was given.
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + file);
    }
    // Reads of the same file still fall back quietly.
    EXPECT_TRUE(options.ReadBool("CascadeContextMenu", true));
}

}  // namespace
}  // namespace vantrel
