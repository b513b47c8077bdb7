#include "files/FolderListing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "TestFolder.h"
#include "platform/FileAttributes.h"

namespace vantrel {
namespace {

using TListing = std::vector<std::pair<std::string, bool>>;  // name, is a folder

TListing Listed(const std::string& folder, TListedFiles files) {
    TListing listing;
    for (const TFolderEntry& entry : ListFolderEntries(folder, files)) listing.emplace_back(entry.name, entry.isFolder);
    return listing;
}

// A folder holding files in both letter cases, encrypted ones, a dot name, a name marked hidden
// and system (as hiding leaves it), a subfolder and, where the system has them, links and a
// name that is not UTF-8.
class FolderListingTest : public ::testing::TestWithParam<std::pair<TListedFiles, TListing>> {
protected:
    void SetUp() override {
        for (const char* name : {"b.txt", "a.txt", "report.enc", "x.enc.txt", ".profile", "secret.txt"})
            dir.Write(name, "x");
        std::filesystem::create_directory(dir.Path() + "Docs");
        ASSERT_EQ(SetFileAttributesOf(dir.Path() + "secret.txt", kFileAttributeHidden | kFileAttributeSystem), 0);
#ifndef _WIN32
        for (const char* name : {"A.txt", "REPORT.ENC"}) dir.Write(name, "x");
        std::filesystem::create_directory_symlink(dir.Path() + "Docs", dir.Path() + "to-docs");
        std::filesystem::create_symlink(dir.Path() + "missing", dir.Path() + "to-nothing.enc");
        std::filesystem::create_symlink(dir.Path() + "missing", dir.Path() + "to-nothing");
        dir.Write("caf\xe9.enc", "x");
#endif
    }
    test::TestFolder dir;
};

TEST_P(FolderListingTest, KeepsWhatTheTreeShowsInItsOrder) {
    auto [files, expected] = GetParam();
#ifdef _WIN32
    // Windows keeps the hidden list in attributes, and the fixture makes no links, no names
    // that are not UTF-8 and no names apart only by letter case there (they would be one file).
    std::erase_if(expected, [](const auto& entry) {
        return entry.first == ".hidden" || entry.first == "A.txt" || entry.first == "REPORT.ENC" ||
               entry.first.starts_with("to-") || entry.first.starts_with("caf");
    });
#endif
    EXPECT_EQ(Listed(dir.Path(), files), expected);
}

INSTANTIATE_TEST_SUITE_P(Filters, FolderListingTest,
                         ::testing::Values(
                             // The hidden list and a dot name are files like any other: hidden but not system.
                             std::pair{TListedFiles::All, TListing{{".hidden", false},
                                                                   {".profile", false},
                                                                   {"A.txt", false},
                                                                   {"a.txt", false},
                                                                   {"b.txt", false},
                                                                   {"caf\xe9.enc", false},
                                                                   {"Docs", true},
                                                                   {"REPORT.ENC", false},
                                                                   {"report.enc", false},
                                                                   {"to-docs", true},
                                                                   {"to-nothing", false},
                                                                   {"to-nothing.enc", false},
                                                                   {"x.enc.txt", false}}},
                             // Only ".enc" exactly, letter case included; every folder. A link to nothing is a
                             // file, one to a folder a folder.
                             std::pair{TListedFiles::EncryptedOnly, TListing{{"caf\xe9.enc", false},
                                                                             {"Docs", true},
                                                                             {"report.enc", false},
                                                                             {"to-docs", true},
                                                                             {"to-nothing.enc", false}}}));

TEST(FolderListing, AFolderThatCannotBeListedListsNothing) {
    test::TestFolder dir;
    dir.Write("file", "x");
    EXPECT_TRUE(ListFolderEntries(dir.Path() + "gone/", TListedFiles::All).empty());
    EXPECT_TRUE(ListFolderEntries(dir.Path() + "file/", TListedFiles::All).empty());
}

// Each list is in the order the tree shows; sorting any arrangement of it gives it back.
TEST(FolderListing, NameOrder) {
    const std::vector<std::vector<std::string>> orders = {
        // Letter case aside; the upper-case name first where that is all that differs.
        {"apple", "Banana", "banana", "cherry"},
        // A name that is the start of another comes first.
        {"Report", "report", "report 2", "report.txt"},
        // Beyond ASCII: folded by Unicode, then ordered by UTF-16 text.
        {"Zebra", "\u00c4pfel", "\u00e4pfel", "\u00e4rger"},
        {"\u03a3\u03bf", "\u03c3\u03bf", "\u03a4\u03b1"},
        {"\u0416\u0443\u043a", "\u0436\u0443\u043a", "\u0437"},
        {"strand", "stra\u00dfe", "stra\u1e9ee"},  // sharp s folds with its capital
        // UTF-16 puts a character past U+FFFF before a fullwidth one.
        {"\U0001F600", "\uFF21"},
        // Bytes that are not UTF-8 show as U+FFFD: names that show alike go by their bytes.
        {"cafe.txt", "caf\xe8.txt", "caf\xe9.txt", "caf\xef\xbf\xbd.txt"},
    };
    for (const auto& order : orders) {
        std::vector<std::string> names(order.rbegin(), order.rend());
        std::sort(names.begin(), names.end(), NameOrderLess);
        EXPECT_EQ(names, order);
        for (const std::string& name : order) EXPECT_FALSE(NameOrderLess(name, name)) << name;
    }
}

}  // namespace
}  // namespace vantrel
