/*
 * Tests StartUp and ShutDown against a private test folder. They cover the data folder and its
 * registry, the AppPath value, the operation and algorithm registries, the hidden-items store
 * saved at shut-down, the chosen language, and a data folder that cannot be made. Each test pairs
 * StartUp with ShutDown itself.
 */
#include "app/InitFinal.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TestFolder.h"
#include "app/AppFolders.h"
#include "encryption/CryptoAlgorithms.h"
#include "hide/HiddenConfig.h"
#include "i18n/LanguageManager.h"
#include "operations/Operations.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/ProfileFile.h"
#include "platform/Registry.h"
#include "shred/ShredAlgorithms.h"

namespace vantrel {
namespace {

constexpr const char* Root = "HKEY_CURRENT_USER";
constexpr const char* Key = "Software\\Halcorne\\Vantrel\\";

class StartUpTest : public ::testing::Test {
protected:
    // StartUp loads the operation pictures, which only a build with the desktop program renders.
    void SetUp() override {
        // Skipping in SetUp leaves the test body unrun, but the fixture's destructor still resets
        // the folders.
        if (!VANTREL_HAVE_PICTURES) GTEST_SKIP() << "this build renders no pictures (no desktop program)";
    }
    // This body runs before `home` is destroyed, so the folders are reset while XDG_CONFIG_HOME
    // still points into the test folder.
    ~StartUpTest() override { ResetAppFolders(); }
    test::TestFolder home;
};

TEST_F(StartUpTest, CleanStartCreatesDataFolderAndWritesAppPath) {
    ASSERT_FALSE(std::filesystem::exists(home.DataFolder()));
    StartUp();

    EXPECT_TRUE(std::filesystem::is_directory(home.DataFolder()));
    EXPECT_EQ(GetDataFolder(), home.DataFolder());
#ifndef _WIN32
    // On POSIX the registry is registry.ini in the data folder, and the program's key section
    // shows StartUp wrote into it.
    const std::string registry = home.Read(home.DataFolder() + "registry.ini");
    EXPECT_NE(registry.find("[HKEY_CURRENT_USER\\Software\\Halcorne\\Vantrel]"), std::string::npos) << registry;
#endif

    const auto appPath = ReadRegistryString(Root, Key, "AppPath");
    ASSERT_TRUE(appPath);
    EXPECT_EQ(*appPath, ExecutableFolder());
    // AppPath ends with the separator, for example /opt/x/ rather than /opt/x.
    EXPECT_EQ(appPath->back(), kPathSeparator);
    // Without "-debug" there is no log.
    for (const auto& e : std::filesystem::directory_iterator(home.DataFolder()))
        EXPECT_NE(e.path().extension(), ".log") << e.path();
    ShutDown();
}

TEST_F(StartUpTest, BuildsTheRegistriesAndShutDownSavesTheStoreLast) {
    StartUp();
    // StartUp fills these registries and ShutDown must empty the algorithm list and free the
    // store.
    EXPECT_EQ(OperationCount(), 5);
    EXPECT_EQ(ShredAlgorithmList.size(), 11u);
    EXPECT_EQ(AlgorithmCount(), 19);
    ASSERT_NE(HiddenItemsStore, nullptr);
    HiddenItemsStore->SetPassword("main");
    ShutDown();
    EXPECT_EQ(AlgorithmCount(), 0);
    EXPECT_EQ(HiddenItemsStore, nullptr);
    // base.dat is written at ShutDown. It holds the [Password] section but never the plain text
    // "main".
    const std::string store = home.Read(home.DataFolder() + "base.dat");
    EXPECT_NE(store.find("[Password]"), std::string::npos) << store;
    EXPECT_EQ(store.find("main"), std::string::npos) << "only its hash";
}

TEST_F(StartUpTest, EveryStartRewritesAppPathAndKeepsOtherValues) {
    WriteRegistryString(Root, Key, "AppPath", "/old/place/");
    // A value under another key, written before start-up, must survive unchanged: 12 is read back
    // as 0x0C.
    WriteRegistryDword(Root, "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer", "NoDrives", 12);
    StartUp();
    EXPECT_EQ(ReadRegistryString(Root, Key, "AppPath").value_or(""), ExecutableFolder());
    EXPECT_EQ(ReadRegistryDword(Root, "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer", "NoDrives"),
              0x0Cu);
    ShutDown();
}

TEST_F(StartUpTest, LanguageIDGivesMessagesAndDescriptionsInThatLanguage) {
    home.Write("Vantrel/options.ini", "[Options]\nLanguageID=1031\n");
    TLang_CompTranslations german;
    // The expected texts come from German.lng beside the executable, read independently of
    // StartUp.
    german.LoadFromFile(ExecutableFolder() + "German.lng", false);

    StartUp();
    EXPECT_EQ(LanguageManager().LanguageID(), 1031);
    EXPECT_EQ(LangConstant("Please_select_files"), german.Constant("Please_select_files").value_or("?"));
    EXPECT_EQ(GetOperation(0).Name, german.Constant("Encrypt").value_or("?"));
    EXPECT_EQ(GetOperation(4).Description, german.Constant("Show_desc").value_or("?"));
    EXPECT_EQ(GetAlgorithmDescription(AlgorithmAt(0)),
              GetPrivateProfileString(ExecutableFolder() + "cryptos1031.ini", "Algos", "BFS", "?"));
    EXPECT_EQ(GetShredDescription(*ShredAlgorithmList[10]),
              GetPrivateProfileString(ExecutableFolder() + "shreds1031.ini", "Algos", "TGUTMANN", "?"));
    ShutDown();
    // The language is process-wide, so it is set back to the default and checked, lest later tests
    // see German text.
    LanguageManager().SetLanguage(TLanguageManager::DefaultLanguageID);
    EXPECT_EQ(LangConstant("Please_select_files"), "Please select some files");
}

TEST_F(StartUpTest, UnwritableDataFolderStopsTheStart) {
    // A file where the settings root should be: the data folder cannot exist.
    const std::string blocker = home.Write("not-a-folder", "x");
    ::setenv("XDG_CONFIG_HOME", blocker.c_str(), 1);
    // XDG_CONFIG_HOME now names a file, so the data folder cannot be made and StartUp raises. The
    // TestFolder destructor restores the variable.
    EXPECT_THROW(StartUp(), ERegistryError);
}

}  // namespace
}  // namespace vantrel
