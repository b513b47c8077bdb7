#include "hide/HideShowRoutines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>

#include "SystemQuirks.h"
#include "TestFolder.h"
#include "app/Logger.h"
#include "base/PrintableText.h"
#include "hide/HiddenConfig.h"
#include "operations/Operations.h"
#include "platform/FileAttributes.h"
#ifndef _WIN32
#include "platform/HiddenList_posix.h"
#endif
#include "platform/Files.h"
#include "platform/ProfileFile.h"
#include "platform/Registry.h"
#include "platform/SysError.h"

namespace vantrel {
namespace {

constexpr std::uint32_t kHiddenState = kFileAttributeReadOnly | kFileAttributeHidden | kFileAttributeSystem;

class HideShowTest : public ::testing::Test {
protected:
    void SetUp() override { InitHiddenConfig(); }
    void TearDown() override {
        DoneHiddenConfig();
        InitLogger("-debug", {});  // logging off again
    }
    void LogOn() { InitLogger("-debug", {"-debug"}); }
    std::string LogText() const { return FileExists(LogFileName()) ? dir.Read(LogFileName()) : std::string(); }
    std::vector<std::pair<int, std::string>> Items() const {
        std::vector<std::pair<int, std::string>> out;
        for (const auto& item : HiddenItemsStore->Items()) out.emplace_back(item.ItemType, item.FilePath);
        return out;
    }

    test::TestFolder dir;
};

TEST_F(HideShowTest, FilesAndFoldersAreHiddenRecordedAndShownAgain) {
    const std::string file = dir.Write("a.txt", "x");
    std::filesystem::create_directory(dir.File("docs"));
    dir.Write("docs/inner.txt", "y");
    const std::string folder = dir.File("docs/");
    const std::uint32_t inner = test::AttributesOf(dir.File("docs/inner.txt"));

    HideFile(file);
    HideFolder(folder);
    EXPECT_EQ(test::AttributesOf(file), kHiddenState);
    EXPECT_EQ(test::AttributesOf(folder), kFileAttributeHidden | kFileAttributeSystem | kFileAttributeDirectory);
    EXPECT_EQ(test::AttributesOf(dir.File("docs/inner.txt")), inner);  // contents untouched
    EXPECT_EQ(Items(), (std::vector<std::pair<int, std::string>>{{0, file}, {1, folder}}));

    ShowFolder(folder, 1);
    ShowFile(file, 0);
    EXPECT_EQ(test::AttributesOf(file), kFileAttributeNormal);
    EXPECT_EQ(test::AttributesOf(folder), kFileAttributeDirectory);
    EXPECT_TRUE(Items().empty());
    EXPECT_FALSE(FileExists(dir.File(".hidden")));
    EXPECT_EQ(LogText(), "");  // nothing failed, and the log is off anyway
}

constexpr const char* kPolicyKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";

std::optional<std::uint32_t> NoDrives() { return ReadRegistryDword("HKEY_CURRENT_USER", kPolicyKey, "NoDrives"); }

TEST(DriveMaskBit, IsTheLettersBit) {
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"A:\\", 1}, {"C:\\", 4}, {"D:\\", 8}, {"Z:\\", 33554432},  {"C:", 4},   {"c:\\", 0}, {"/media/USB/", 0},
        {"/", 0},    {"", 0},     {"C", 0},    {"\\\\server\\", 0}, {"[:\\", 0}, {"@:\\", 0}};
    for (const auto& [root, bit] : cases) EXPECT_EQ(DriveMaskBit(root), bit) << root;
}

// A drive with a letter has its bit in the policy; the bits of drives hidden by other means
// stay through every hide and show.
TEST_F(HideShowTest, DriveLettersAreHiddenByTheirBitInNoDrives) {
    DeleteRegistryValue("HKEY_CURRENT_USER", kPolicyKey, "NoDrives");
    HideDrive("C:\\");
    EXPECT_EQ(NoDrives(), 4u);
    HideDrive("D:\\");
    EXPECT_EQ(NoDrives(), 12u);
    EXPECT_EQ(Items(), (std::vector<std::pair<int, std::string>>{{2, "C:\\"}, {2, "D:\\"}}));
    ShowDrive("C:\\", 0);
    EXPECT_EQ(NoDrives(), 8u);
    ShowDrive("D:\\", 0);
    EXPECT_EQ(NoDrives(), 0u);
    EXPECT_TRUE(Items().empty());

    DeleteRegistryValue("HKEY_CURRENT_USER", kPolicyKey, "NoDrives");
    HideDrive("A:\\");
    EXPECT_EQ(NoDrives(), 1u);
    ShowDrive("A:\\", 0);

    const std::uint32_t others = 0x80000000u | 8u;  // bits of the user's own policy
    WriteRegistryDword("HKEY_CURRENT_USER", kPolicyKey, "NoDrives", others);
    HideDrive("Z:\\");
    EXPECT_EQ(NoDrives(), others | 33554432u);
    HideDrive("D:\\");  // already hidden by the policy
    ShowDrive("Z:\\", 0);
    EXPECT_EQ(NoDrives(), others);
    DeleteRegistryValue("HKEY_CURRENT_USER", kPolicyKey, "NoDrives");
}

// The edge the log shows: a missing file logs its code (2 on both systems) in the log's frame.
TEST_F(HideShowTest, ARefusedChangeIsLoggedWithTheSystemsText) {
    LogOn();
    const std::string missing = dir.File("missing.txt");
    const int e = CoreHide(missing);
    EXPECT_TRUE(IsMissingPathError(e)) << e;
    EXPECT_NE(CoreUnhide(missing), 0);
    const std::string log = LogText();
    EXPECT_NE(log.find("CoreHide: SetFileAttributes failed " + FormatSysError(e) + "\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("CoreUnhide: SetFileAttributes failed Error #"), std::string::npos) << log;
}

#ifdef _WIN32

// Hiding replaces every attribute with read-only, hidden and system; showing leaves none, not
// even those the file had before. The file manager's listing leaves such items out.
TEST_F(HideShowTest, HideSetsReadOnlyHiddenSystemAndShowClearsEveryAttribute) {
    const std::string file = dir.File("Отчёт.txt");
    std::ofstream(std::filesystem::u8path(file)) << "x";
    ASSERT_EQ(SetFileAttributesOf(file, kFileAttributeReadOnly | kFileAttributeArchive), 0);
    std::filesystem::create_directory(std::filesystem::u8path(dir.File("Φάκελος")));
    const std::string folder = dir.File("Φάκελος\\");
    HideFile(file);
    HideFolder(folder);
    EXPECT_EQ(test::AttributesOf(file), kHiddenState);
    const std::uint32_t both = kFileAttributeHidden | kFileAttributeSystem;
    EXPECT_EQ(test::AttributesOf(folder) & both, both);
    auto names = HiddenSystemNames(dir.Path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Φάκελος", "Отчёт.txt"}));

    ShowFile(file, 0);
    ShowFolder(folder, 0);
    EXPECT_EQ(test::AttributesOf(file), kFileAttributeNormal);
    EXPECT_EQ(test::AttributesOf(folder), kFileAttributeDirectory);
    EXPECT_TRUE(HiddenSystemNames(dir.Path()).empty());
    EXPECT_TRUE(Items().empty());
}

#else

// A mask that cannot be written leaves no record of a drive that was never hidden.
TEST_F(HideShowTest, AnUnwritableMaskLeavesNoRecord) {
    dir.Write("blocker", "x");
    SetRegistryFile(dir.File("blocker/registry.ini"));
    EXPECT_THROW(HideDrive("D:\\"), ERegistryError);
    SetRegistryFile("");
    EXPECT_TRUE(Items().empty());
}

TEST_F(HideShowTest, DriveHidesItsMountPointInTheParentFolder) {
    std::filesystem::create_directories(dir.File("media/USB"));
    const std::string root = dir.File("media/USB/");
    HideDrive(root);
    EXPECT_EQ(ReadHiddenList(dir.File("media")), std::vector<std::string>{"USB"});
    EXPECT_EQ(Items(), (std::vector<std::pair<int, std::string>>{{2, root}}));
    EXPECT_TRUE(HiddenItemsStore->FindItem(root));

    ShowDrive(root, 0);
    EXPECT_TRUE(ReadHiddenList(dir.File("media")).empty());
    EXPECT_TRUE(Items().empty());
}

// A change that did not happen is a failure naming the item, and the record says what is
// hidden: nothing is recorded for an item left visible, and an item left hidden keeps its
// record so that it can still be shown.
TEST_F(HideShowTest, RefusedChangesFailAndTheRecordFollowsWhatHappened) {
    LogOn();
    const std::string missing = dir.File("missing.txt");
    const auto failsNaming = [](const auto& call, const std::string& path, const char* what) {
        try {
            call();
            ADD_FAILURE() << "no failure for " << path;
        } catch (const EHideShowError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(what), std::string::npos) << e.what();
        }
    };
    failsNaming([&] { HideFile(missing); }, missing, "does not exist");
    failsNaming([&] { HideDrive("/"); }, "/", "could not be hidden");  // no folder above it to be listed in
    EXPECT_TRUE(Items().empty());

    // A folder whose list cannot be changed (here: ".hidden" is a folder, which refuses even
    // root, as a read-only folder refuses a user).
    std::filesystem::create_directories(dir.File("locked"));
    const std::string file = dir.Write("locked/a.txt", "x");
    std::filesystem::create_directory(dir.File("locked/.hidden"));
    failsNaming([&] { HideFile(file); }, file, "could not be hidden");
    EXPECT_TRUE(Items().empty()) << "nothing recorded for a visible file";
    EXPECT_EQ(GetFileAttributesOf(file), kFileAttributeNormal) << "still writable";

    // Hidden, then the list becomes unchangeable: the show fails and the record stays.
    std::filesystem::remove(dir.File("locked/.hidden"));
    HideFile(file);
    const std::string list = dir.Read(dir.File("locked/.hidden"));
    std::filesystem::rename(dir.File("locked/.hidden"), dir.File("locked/names"));
    std::filesystem::create_directory(dir.File("locked/.hidden"));
    failsNaming([&] { ShowFile(file, 0); }, file, "stays on the list");
    EXPECT_EQ(Items(), (std::vector<std::pair<int, std::string>>{{0, file}}));
    EXPECT_TRUE(GetFileAttributesOf(file) & kFileAttributeReadOnly);
    std::filesystem::remove(dir.File("locked/.hidden"));
    std::filesystem::rename(dir.File("locked/names"), dir.File("locked/.hidden"));
    ShowFile(file, 0);
    EXPECT_EQ(GetFileAttributesOf(file), kFileAttributeNormal);
    EXPECT_TRUE(Items().empty());

    // An item that is gone: its name leaves the list and its record goes, with a word.
    const std::string gone = dir.Write("gone.txt", "x");
    HideFile(gone);
    std::filesystem::remove(gone);
    failsNaming([&] { ShowFile(gone, 0); }, gone, "no longer exists");
    EXPECT_TRUE(Items().empty());
    EXPECT_FALSE(FileExists(dir.File(".hidden")));

    // The operations turn these into items left out, with the reason.
    THide hide;
    hide.ProcessFile(missing);
    EXPECT_EQ(hide.LastResult(), TItemResult::Skipped);
    EXPECT_NE(hide.LastReason().find(missing), std::string::npos);

    const std::string log = LogText();
    EXPECT_NE(log.find("CoreHide: SetFileAttributes failed " + FormatSysError(EINVAL) + "\r\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("CoreUnhide: SetFileAttributes failed " + FormatSysError(kErrorHiddenListUnusable) + "\r\n"),
              std::string::npos)
        << log;
}

// The user picks items 1 and 2 (B and C); before they are shown, another run shows item 0.
// The items picked are shown, not whatever stands at positions 1 and 2 by then.
#endif

TEST_F(HideShowTest, ShowTakesTheChosenItemsWhereverTheyStandNow) {
    std::vector<std::string> files;
    for (const char* name : {"A", "B", "C", "D"}) {
        files.push_back(dir.Write(name, "x"));
        HideFile(files.back());
    }
    const auto listed = HiddenItemsStore->Items();
    const std::vector<THiddenItem> chosen{listed[1], listed[2]};

    THiddenConfig other;  // another run, on the same file
    other.Load();
    ASSERT_EQ(CoreUnhide(files[0]), 0);
    other.DeleteItem(0);

    TShow show;
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
        show.ResetResult();
        show.Item = *it;
        show.ItemIndex = int(chosen.rend() - it);  // the positions the user saw: 2, then 1
        show.ProcessFile(it->FilePath);
        EXPECT_EQ(show.LastResult(), TItemResult::Done) << show.LastReason();
    }
    EXPECT_EQ(test::AttributesOf(files[1]), kFileAttributeNormal);
    EXPECT_EQ(test::AttributesOf(files[2]), kFileAttributeNormal);
    EXPECT_EQ(test::AttributesOf(files[3]), kHiddenState) << "D was not chosen";
    HiddenItemsStore->Reload();
    EXPECT_EQ(Items(), (std::vector<std::pair<int, std::string>>{{0, files[3]}}));
}

#ifndef _WIN32

TEST_F(HideShowTest, PathsTheStoreCannotHoldAreRefusedBeforeAnythingChanges) {
    const std::string odd = dir.Write("two\nlines", "x");
    const std::string deep =
        dir.Write(std::string(200, 'd') + "/" + std::string(200, 'e') + "/" + std::string(200, 'f') + "/" +
                      std::string(200, 'g') + "/" + std::string(200, 'h') + "/" + std::string(200, 'i') + "/" +
                      std::string(200, 'j') + "/" + std::string(200, 'k') + "/" + std::string(200, 'l') + "/" +
                      std::string(200, 'm') + "/" + std::string(200, 'n'),
                  "x");
    ASSERT_GT(deep.size(), THiddenConfig::kMaxPathUnits);
    for (const auto& path : {odd, deep}) {
        EXPECT_THROW(HideFile(path), EProfileError);
        THide hide;
        hide.ProcessFile(path);
        EXPECT_EQ(hide.LastResult(), TItemResult::Skipped);
        EXPECT_NE(hide.LastReason().find(PrintableName(path)), std::string::npos);
        EXPECT_EQ(GetFileAttributesOf(path), kFileAttributeNormal) << "left visible and writable";
    }
    EXPECT_TRUE(Items().empty());
}

TEST_F(HideShowTest, AFailedSaveOfTheStoreLeavesTheFileAsItWas) {
    const std::string file = dir.Write("a.txt", "x");
    const std::string store = GetStoreFileName();
    std::filesystem::permissions(store, std::filesystem::perms::owner_read);  // the save is refused
    EXPECT_THROW(HideFile(file), EProfileError);
    EXPECT_EQ(GetFileAttributesOf(file), kFileAttributeNormal);
    EXPECT_FALSE(FileExists(dir.File(".hidden")));
    EXPECT_TRUE(Items().empty()) << "nothing looks recorded that is not";
    std::filesystem::permissions(store, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    HideFile(file);
    HideFile(file);
    EXPECT_EQ(Items(), (std::vector<std::pair<int, std::string>>{{0, file}})) << "recorded once";
    EXPECT_EQ(GetFileAttributesOf(file), kHiddenState);
}

#endif

}  // namespace
}  // namespace vantrel
