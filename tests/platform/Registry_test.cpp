#include "platform/Registry.h"

#include <gtest/gtest.h>

#include "TestFolder.h"
#include "app/AppFolders.h"

namespace vantrel {
namespace {

constexpr const char* kUser = "HKEY_CURRENT_USER";
constexpr const char* kKey = "Software\\Halcorne\\Vantrel";

// What both registries share: typed values, names and keys without regard to case, absent
// what was never written, the unnamed value, and deletion of a key with what lies below it
// (and nothing beside it).
TEST(Registry, ReadsBackWritesAndDeletes) {
    test::TestFolder dir;
    ResetAppFolders();
    const std::string other = std::string(kKey) + "\\Test";
    EXPECT_EQ(ReadRegistryString(kUser, other, "AppPath"), std::nullopt);  // nothing at all yet
    WriteRegistryString(kUser, other, "AppPath", "C:\\Программы\\Vantrel\\");
    WriteRegistryString(kUser, other, "", "unnamed");
    WriteRegistryString(kUser, other, "Empty", "");
    WriteRegistryDword(kUser, other, "Big", 0xFFFFFFFFu);
    EXPECT_EQ(ReadRegistryString(kUser, other, "AppPath"), "C:\\Программы\\Vantrel\\");
    EXPECT_EQ(ReadRegistryString("hkey_current_user", "\\software\\HALCORNE\\vantrel\\test\\", "apppath"),
              "C:\\Программы\\Vantrel\\");
    EXPECT_EQ(ReadRegistryString(kUser, other, ""), "unnamed");
    EXPECT_EQ(ReadRegistryString(kUser, other, "Empty"), "");  // empty, but there
    EXPECT_EQ(ReadRegistryDword(kUser, other, "Big"), 0xFFFFFFFFu);
    // A value of the other type is absent, as a typed read of the registry finds it.
    EXPECT_EQ(ReadRegistryDword(kUser, other, "AppPath"), std::nullopt);
    EXPECT_EQ(ReadRegistryString(kUser, other, "Big"), std::nullopt);
    EXPECT_EQ(ReadRegistryString(kUser, other, "Other"), std::nullopt);

    WriteRegistryString("HKEY_CLASSES_ROOT", "Ext", "v", "1");
    WriteRegistryString("HKEY_CLASSES_ROOT", "Ext\\Sub\\Deeper", "v", "2");
    WriteRegistryString("HKEY_CLASSES_ROOT", "Extra", "v", "3");  // shares the prefix, not the key
    WriteRegistryString("HKEY_CLASSES_ROOT", "Extra", "w", "4");
    EXPECT_TRUE(DeleteRegistryValue("HKEY_CLASSES_ROOT", "extra", "W"));
    EXPECT_FALSE(DeleteRegistryValue("HKEY_CLASSES_ROOT", "Extra", "w"));
    EXPECT_FALSE(DeleteRegistryValue("HKEY_CLASSES_ROOT", "Nowhere", "w"));
    EXPECT_TRUE(DeleteRegistryKey("HKEY_CLASSES_ROOT", "EXT"));
    EXPECT_FALSE(DeleteRegistryKey("HKEY_CLASSES_ROOT", "Ext"));
    EXPECT_EQ(ReadRegistryString("HKEY_CLASSES_ROOT", "Ext\\Sub\\Deeper", "v"), std::nullopt);
    EXPECT_EQ(ReadRegistryString("HKEY_CLASSES_ROOT", "Extra", "v"), "3");
    EXPECT_EQ(ReadRegistryString("HKEY_CLASSES_ROOT", "Extra", "w"), std::nullopt);
    DeleteRegistryKey("HKEY_CLASSES_ROOT", "Extra");
    DeleteRegistryKey(kUser, other);
    ResetAppFolders();
}

#ifdef _WIN32

// A key that cannot be created is found out by the value written to it, named in the error.
TEST(Registry, FailedWriteNamesTheValue) {
    const std::string tooLong(300, 'k');  // a key name has at most 255 characters
    try {
        WriteRegistryString(kUser, std::string(kKey) + "\\" + tooLong, "AppPath", "C:\\x\\");
        FAIL() << "no error";
    } catch (const ERegistryError& e) {
        EXPECT_STREQ(e.what(), "Failed to set data for 'AppPath'");
    }
    try {
        WriteRegistryDword(kUser, std::string(kKey) + "\\" + tooLong, "", 1);
        FAIL() << "no error";
    } catch (const ERegistryError& e) {
        EXPECT_STREQ(e.what(), "Failed to set data for ''");
    }
}

#else

TEST(Registry, FileLayout) {
    test::TestFolder dir;
    ResetAppFolders();
    EXPECT_EQ(RegistryFile(), dir.DataFolder() + "registry.ini");
    WriteRegistryString(kUser, kKey, "AppPath", "/opt/vantrel/");
    WriteRegistryDword(kUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer", "NoDrives", 12);
    WriteRegistryDword(kUser, kKey, "Big", 0xFFFFFFFFu);
    EXPECT_EQ(dir.Read(dir.DataFolder() + "registry.ini"),
              "[HKEY_CURRENT_USER\\Software\\Halcorne\\Vantrel]\n"
              "AppPath=/opt/vantrel/\n"
              "Big=dword:ffffffff\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer]\n"
              "NoDrives=dword:0000000c\n");
    ResetAppFolders();
}

TEST(Registry, DeletingAKeyRewritesTheFile) {
    test::TestFolder dir;
    SetDataFolder(dir.Path() + "data");
    EXPECT_EQ(RegistryFile(), dir.Path() + "data/registry.ini");
    WriteRegistryString("HKEY_CLASSES_ROOT", "Ext\\Sub", "v", "2");
    WriteRegistryString("HKEY_CLASSES_ROOT", "Extra", "v", "3");
    EXPECT_TRUE(DeleteRegistryKey("HKEY_CLASSES_ROOT", "EXT"));
    EXPECT_EQ(dir.Read(RegistryFile()), "[HKEY_CLASSES_ROOT\\Extra]\nv=3\n");
    ResetAppFolders();
}

TEST(Registry, FailedWriteNamesTheFile) {
    test::TestFolder dir;
    dir.Write("blocker", "x");
    SetRegistryFile(dir.File("blocker/registry.ini"));
    try {
        WriteRegistryString(kUser, kKey, "AppPath", "/x/");
        FAIL() << "no error";
    } catch (const ERegistryError& e) {
        EXPECT_NE(std::string(e.what()).find(dir.File("blocker/registry.ini")), std::string::npos) << e.what();
    }
    SetRegistryFile("");
}

#endif

}  // namespace
}  // namespace vantrel
