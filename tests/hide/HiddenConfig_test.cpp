/*
 * Exercises the hidden-items store and its ini-style file, base.dat, which has Password, Count and
 * ItemN sections, along with the global store that InitHiddenConfig sets up and DoneHiddenConfig
 * clears. Each fixture test gets a fresh TestFolder. The helpers read the file back through the
 * profile functions, separately from the store, so the checks are on what was written and not on
 * memory. The tests cover renumbering on delete, exact lookup, which sections survive a save,
 * tolerated bad values, setting aside unreadable files, password hashing, and concurrent writers
 * in threads and processes.
 */
#include "hide/HiddenConfig.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <thread>

#include "TestFolder.h"
#include "platform/Files.h"
#include "platform/ProfileFile.h"

namespace vantrel {
namespace {

class HiddenConfigTest : public ::testing::Test {
protected:
    std::string Store() const { return dir.DataFolder() + "base.dat"; }
    std::string Value(const std::string& section, const std::string& key) const {
        // The "<missing>" default tells an absent key apart from a present but empty value, such
        // as the empty password after shutdown.
        return GetPrivateProfileString(Store(), section, key, "<missing>");
    }
    // Sections come back in file order, and the tests compare the whole ordered list.
    std::vector<std::string> Sections() const { return TIniFile(Store()).Sections(); }

    test::TestFolder dir;
};

TEST_F(HiddenConfigTest, StartsEmptyAndShutsDownWithAnEmptyRecord) {
    InitHiddenConfig();
    EXPECT_TRUE(FileExists(Store()));  // created empty by the first look-up
    EXPECT_EQ(HiddenItemsStore->ItemCount(), 0u);
    EXPECT_FALSE(HiddenItemsStore->HasPassword());
    // With no password set, even the empty string fails the check.
    EXPECT_FALSE(HiddenItemsStore->CheckPassword(""));
    DoneHiddenConfig();
    // After shutdown the global pointer is reset to null, and the file holds only the password and
    // count sections.
    EXPECT_EQ(HiddenItemsStore, nullptr);
    EXPECT_EQ(Sections(), (std::vector<std::string>{"Password", "Count"}));
    EXPECT_EQ(Value("Password", "Password"), "");
    EXPECT_EQ(Value("Count", "Count"), "0");
}

TEST_F(HiddenConfigTest, DeletingTheMiddleItemRenumbersTheSections) {
    THiddenConfig store;
    store.AddItem(hitFile, "/home/ann/a.txt");
    store.AddItem(hitDrive, "/media/ann/USB/");
    store.AddItem(hitFolder, "/home/ann/docs/");
    // Deleting index 1 of three moves the folder item from Item2 down to Item1, so no gap or
    // leftover Item2 remains.
    store.DeleteItem(1);

    EXPECT_EQ(Sections(), (std::vector<std::string>{"Password", "Count", "Item0", "Item1"}));
    EXPECT_EQ(Value("Count", "Count"), "2");
    EXPECT_EQ(Value("Item0", "ItemType"), "0");
    EXPECT_EQ(Value("Item0", "FilePath"), "/home/ann/a.txt");
    EXPECT_EQ(Value("Item1", "ItemType"), "1");
    EXPECT_EQ(Value("Item1", "FilePath"), "/home/ann/docs/");
    // Only indices 0 and 1 remain, so 2 is out of range.
    EXPECT_THROW(store.DeleteItem(2), std::out_of_range);

    THiddenConfig again;  // every change reached the file at once
    again.Load();
    ASSERT_EQ(again.ItemCount(), 2u);
    EXPECT_EQ(again.Item(1).FilePath, "/home/ann/docs/");
    EXPECT_EQ(again.Item(1).ItemType, hitFolder);
}

TEST_F(HiddenConfigTest, FindItemComparesExactly) {
    THiddenConfig store;
    store.AddItem(hitDrive, "/media/ann/USB/");
    store.AddItem(hitFile, "/media/ann/USB/");
    ASSERT_TRUE(store.FindItem("/media/ann/USB/"));
    EXPECT_EQ(store.FindItem("/media/ann/USB/")->ItemType, hitDrive);  // the first one
    // The match is case-sensitive, and a path without its trailing slash does not match.
    EXPECT_FALSE(store.FindItem("/media/ann/usb/"));
    EXPECT_FALSE(store.FindItem("/media/ann/USB"));
}

TEST_F(HiddenConfigTest, SaveReplacesItemSectionsAndKeepsOthers) {
    dir.Write("Vantrel/base.dat",
              "[Password]\nPassword=\n[Count]\nCount=1\n[Item0]\nItemType=0\nFilePath=/a\n"
              "[MyItems]\nx=1\n[Item7]\nFilePath=/stale\n[Other]\nkeep=yes\n");
    THiddenConfig store;
    store.Load();
    ASSERT_EQ(store.ItemCount(), 1u);
    store.Save();
    // Save writes Item sections only up to the count, dropping the stray Item7, and MyItems goes
    // too while Other is kept; item sections follow the kept ones.
    EXPECT_EQ(Sections(), (std::vector<std::string>{"Password", "Count", "Other", "Item0"}));
    EXPECT_EQ(Value("Other", "keep"), "yes");
    EXPECT_EQ(Value("Item0", "FilePath"), "/a");
}

TEST_F(HiddenConfigTest, DamagedValuesReadAsDefaults) {
    dir.Write("Vantrel/base.dat",
              "[Count]\nCount=100000\n[Item0]\nItemType=258\nFilePath=\"  spaced  \"\n[Item1]\nItemType=two\n");
    THiddenConfig store;
    store.Load();
    ASSERT_EQ(store.ItemCount(), 2u);      // a count beyond the sections reads only those there
    EXPECT_EQ(store.Item(0).ItemType, 2);  // the low byte
    // The surrounding quotes are stripped but the inner spaces are kept.
    EXPECT_EQ(store.Item(0).FilePath, "  spaced  ");
    // A non-numeric type falls back to hitFile.
    EXPECT_EQ(store.Item(1).ItemType, hitFile);
    // These values are bad but the file still parses, so nothing is set aside.
    EXPECT_FALSE(store.DamagedCopy());
}

// A store that cannot be read is the only record of what was hidden: it is kept aside under
// a new name, never overwritten, and the program starts afresh without a main password.
TEST_F(HiddenConfigTest, AStoreThatCannotBeReadIsKeptAsideAndNeverOverwritten) {
    const std::string hash = "[Password]\nPassword=$argon2id$v=19$m=65536,t=2,p=1$abc$def\n";
    // Each case fails to parse: binary bytes, a key line cut off mid-name, a non-numeric count and
    // a bare line of text. A non-numeric count is fatal, whereas a non-numeric ItemType above was
    // only defaulted.
    for (const auto& [name, content] : std::vector<std::pair<std::string, std::string>>{
             {"garbage", std::string("\x7f"
                                     "ELF\x02\x01\x01\0\0\0binary",
                                     16)},
             {"cut short", hash + "[Count]\nCount=1\n[Item0]\nItemType=0\nFilePa"},
             {"count no number", hash + "[Count]\nCount=lots\n"},
             {"text", hash + "these are my notes\n"}}) {
        dir.Write("Vantrel/base.dat", content);
        THiddenConfig store;
        store.Load();
        const auto aside = store.DamagedCopy();
        ASSERT_TRUE(aside) << name;
        // The aside copy is named after the store with a .damaged- suffix.
        EXPECT_NE(aside->find("base.dat.damaged-"), std::string::npos) << *aside;
        EXPECT_EQ(dir.Read(*aside), content) << name;
        EXPECT_FALSE(store.HasPassword()) << name;
        EXPECT_EQ(store.ItemCount(), 0u) << name;
        // The first change after a damaged load writes a fresh store and leaves the aside copy
        // byte-for-byte intact.
        store.AddItem(hitFile, "/a");
        EXPECT_EQ(dir.Read(*aside), content) << name;
        std::filesystem::remove(*aside);

        // Damaged behind a running store's back: the change is refused and the file kept.
        dir.Write("Vantrel/base.dat", content);
        // The change re-reads the file first, so damage written after Load is caught here instead
        // of being overwritten.
        EXPECT_THROW(store.AddItem(hitFile, "/b"), EStoreDamaged) << name;
        EXPECT_EQ(dir.Read("Vantrel/base.dat"), content) << name;
    }
#ifndef _WIN32  // a named pipe in a folder is POSIX's
    // A pipe in its place neither hangs the load nor is read.
    std::filesystem::remove(dir.DataFolder() + "base.dat");
    // A named pipe opened for reading blocks until a writer appears, so this load returning at all
    // shows the pipe was not read as a file.
    ASSERT_EQ(::mkfifo((dir.DataFolder() + "base.dat").c_str(), 0600), 0);
    THiddenConfig store;
    store.Load();
    ASSERT_TRUE(store.DamagedCopy());
#endif
}

TEST_F(HiddenConfigTest, PasswordIsStoredOnlyAsItsHash) {
    // The leading spaces and the equals sign check that the value is neither trimmed nor split as
    // key=value; the trimmed form is rejected below.
    const std::string typed = "  s3cret=with equals";
    {
        THiddenConfig store;
        store.SetPassword(typed);
        EXPECT_TRUE(store.HasPassword());
        store.Save();
    }
    const std::string text = dir.Read(Store());
    EXPECT_EQ(text.find("s3cret"), std::string::npos);
    // The stored value begins with the argon2id prefix.
    EXPECT_EQ(Value("Password", "Password").rfind("$argon2id$", 0), 0u);

    THiddenConfig store;
    store.Load();
    EXPECT_TRUE(store.CheckPassword(typed));
    EXPECT_FALSE(store.CheckPassword("s3cret=with equals"));
    // An empty password clears the setting instead of hashing the empty string.
    store.SetPassword("");
    EXPECT_FALSE(store.HasPassword());
}

TEST_F(HiddenConfigTest, LegacyPlainPasswordIsAcceptedAndHashedAtTheNextSave) {
    // A value without the hash prefix is read as a plain-text password.
    dir.Write("Vantrel/base.dat", "[Password]\nPassword=old one\n[Count]\nCount=0\n");
    THiddenConfig store;
    store.Load();
    EXPECT_TRUE(store.CheckPassword("old one"));
    EXPECT_FALSE(store.CheckPassword("old"));
    EXPECT_NE(dir.Read(Store()).find("old one"), std::string::npos);  // a load writes nothing

    // Any change rewrites the whole file, replacing the plain password with its hash, which still
    // verifies after a reload.
    store.AddItem(hitFile, "/x");
    EXPECT_EQ(dir.Read(Store()).find("old one"), std::string::npos);
    THiddenConfig reloaded;
    reloaded.Load();
    EXPECT_TRUE(reloaded.CheckPassword("old one"));
}

TEST_F(HiddenConfigTest, PathWithALineBreakIsRefusedAndTheStoreStaysUsable) {
    THiddenConfig store;
    // The line break would start a new section in the file, so the add throws before the count
    // changes.
    EXPECT_THROW(store.AddItem(hitFile, "/a\n[Password]\nPassword=forged"), EProfileError);
    EXPECT_EQ(store.ItemCount(), 0u);
    store.AddItem(hitFile, "/b");
    EXPECT_EQ(Value("Count", "Count"), "1");
}

#ifndef _WIN32  // fork
TEST_F(HiddenConfigTest, TwoProcessesAddingItemsKeepEachOthersItems) {
    constexpr int kPerProcess = 25;
    pid_t children[2];
    // Two forked children each load one store once and add 25 items. The parent expects all 50,
    // which holds only if each add merges with the file as it is now and does not write back its
    // own stale copy.
    for (int k = 0; k < 2; ++k) {
        children[k] = ::fork();
        ASSERT_GE(children[k], 0);
        if (children[k] == 0) {
            THiddenConfig store;  // loaded once, held for the whole run, as the program does
            store.Load();
            for (int i = 0; i < kPerProcess; ++i)
                store.AddItem(hitFile, "/p" + std::to_string(k) + "/" + std::to_string(i));
            ::_exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    THiddenConfig store;
    store.Load();
    EXPECT_EQ(store.ItemCount(), 2u * kPerProcess);
    EXPECT_TRUE(store.FindItem("/p0/24"));
    EXPECT_TRUE(store.FindItem("/p1/24"));
}
#endif

TEST_F(HiddenConfigTest, ChangesApplyToTheFileAsItIsNow) {
    // Both stores share the one file.
    THiddenConfig a, b;
    a.AddItem(hitFile, "/1");
    a.AddItem(hitFile, "/2");
    b.Load();
    // Re-adding a recorded path leaves the count at two.
    a.AddItem(hitFile, "/1");
    EXPECT_EQ(a.ItemCount(), 2u) << "an item already recorded is not added twice";
    a.DeleteItem(0);
    // b still sees "/2" at index 1; it is removed wherever it stands now.
    b.DeleteItem(1);
    // Both the store and the file now agree on zero items.
    EXPECT_EQ(b.ItemCount(), 0u);
    EXPECT_EQ(Value("Count", "Count"), "0");

    b.SetPassword("main");  // pending until the next change, which must not lose it
    a.AddItem(hitFile, "/3");
    b.AddItem(hitFolder, "/4/");
    // a's add, b's add and b's pending password all reached the file, so the reload sees two items
    // and the password.
    a.Reload();
    EXPECT_EQ(a.ItemCount(), 2u);
    EXPECT_TRUE(a.CheckPassword("main"));
}

TEST(HiddenConfigPaths, OnlyPathsThatReadBackWholeCanBeStored) {
    const std::string clef = "\xF0\x9D\x84\x9E";  // two UTF-16 units
    struct Case {
        std::string path;
        bool storable;
    };
    std::string pairs;
    // 1024 clefs make 2048 UTF-16 units in 4096 bytes.
    for (int i = 0; i < 1024; ++i) pairs += clef;
    std::string umlauts;
    // 2047 two-byte umlauts make 4094 bytes but only 2047 units.
    for (int i = 0; i < 2047; ++i) umlauts += "\xC3\xBC";
    // The limit is counted in UTF-16 units, not bytes. "/" plus 2046 x is 2047 units and storable;
    // one more x makes 2048 and is refused. The 4094-byte umlaut string passes at 2047 units, and
    // dropping one clef leaves 2046. Line breaks are refused at any length.
    const Case cases[] = {
        {"/a/b", true},
        {"/a\nb", false},
        {"/a\rb", false},
        {"/" + std::string(2046, 'x'), true},
        {"/" + std::string(2047, 'x'), false},
        {umlauts, true},
        {umlauts + "x", false},
        {pairs.substr(4), true},  // 2046 units
        {pairs, false},           // 2048 units
    };
    for (const auto& c : cases) EXPECT_EQ(THiddenConfig::CanStore(c.path), c.storable) << c.path.size();
}

TEST_F(HiddenConfigTest, WorkerAddsWhileAnotherThreadReads) {
    THiddenConfig store;
    // The worker adds while this thread polls snapshots of the same store.
    std::thread worker([&] {
        for (int i = 0; i < 20; ++i) store.AddItem(hitFile, "/f" + std::to_string(i));
    });
    std::size_t seen = 0;
    while (seen < 20) {
        const auto items = store.Items();
        // Snapshots never shrink, and the last item of each one is found, so no read sees a
        // half-applied add.
        ASSERT_GE(items.size(), seen);
        seen = items.size();
        if (seen) {
            EXPECT_TRUE(store.FindItem(items.back().FilePath));
        }
    }
    worker.join();
    // All twenty adds reached the file.
    EXPECT_EQ(Value("Count", "Count"), "20");
}

}  // namespace
}  // namespace vantrel
