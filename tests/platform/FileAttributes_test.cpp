/*
 * Checks reading and setting file attributes. On Windows these are the file system's own attribute
 * bits. Elsewhere they are derived: a leading dot or a line in the folder's ".hidden" list means
 * hidden, a listed name also counts as system, and missing write bits make a file read-only.
 * Setting kHiddenState adds the name to the parent's list and takes write permission from a file,
 * and setting Normal removes the name and gives write back. The later tests cover folders, links,
 * refused names, several processes editing one list at once, and a ".hidden" that is not a regular
 * file.
 */
#include "platform/FileAttributes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SystemQuirks.h"
#include "TestFolder.h"

#ifdef _WIN32

namespace vantrel {
namespace {

// The file system's own attributes: every one replaced at once, a trailing separator
// ignored, a missing path told apart from other failures.
TEST(FileAttributesTest, TheSystemsAttributesAreReplacedWhole) {
    // Each set replaces all bits at once, so setting Hidden after read-only, hidden and system
    // leaves only Hidden.
    test::TestFolder dir;
    const std::string file = dir.Write("a.txt", "x");
    std::filesystem::create_directory(dir.File("sub"));
    ASSERT_EQ(SetFileAttributesOf(file, kFileAttributeReadOnly | kFileAttributeHidden | kFileAttributeSystem), 0);
    EXPECT_EQ(test::AttributesOf(file), kFileAttributeReadOnly | kFileAttributeHidden | kFileAttributeSystem);
    ASSERT_EQ(SetFileAttributesOf(file, kFileAttributeHidden), 0);
    EXPECT_EQ(test::AttributesOf(file), kFileAttributeHidden);
    ASSERT_EQ(SetFileAttributesOf(file, kFileAttributeNormal), 0);
    EXPECT_EQ(test::AttributesOf(file), kFileAttributeNormal);

    // HiddenSystemNames lists only entries with both hidden and system set: none at first, then
    // the file, then the folder as well.
    EXPECT_EQ(HiddenSystemNames(dir.Path()), std::vector<std::string>{});
    ASSERT_EQ(SetFileAttributesOf(file, kFileAttributeHidden | kFileAttributeSystem), 0);
    EXPECT_EQ(HiddenSystemNames(dir.Path()), std::vector<std::string>{"a.txt"});
    // The folder is named with a trailing backslash, and reading it back adds the directory bit to
    // the two that were set.
    ASSERT_EQ(SetFileAttributesOf(dir.File("sub\\"), kFileAttributeHidden | kFileAttributeSystem), 0);
    EXPECT_EQ(GetFileAttributesOf(dir.File("sub\\")),
              kFileAttributeHidden | kFileAttributeSystem | kFileAttributeDirectory);
    EXPECT_EQ(HiddenSystemNames(dir.Path()).size(), 2u);

    int error = 0;
    // A missing path yields kInvalidFileAttributes, with the system error code in the
    // out-parameter.
    EXPECT_EQ(GetFileAttributesOf(dir.File("missing"), &error), kInvalidFileAttributes);
    EXPECT_TRUE(IsMissingPathError(error)) << error;
    // A missing parent folder counts as a missing path too, and the setter returns its error code
    // directly.
    EXPECT_TRUE(IsMissingPathError(SetFileAttributesOf(dir.File("missing\\a.txt"), kFileAttributeNormal)));
    EXPECT_FALSE(IsMissingPathError(5));  // access denied
    EXPECT_FALSE(AttributeErrorText(5).empty());
    // The text for code 5 is a real message, not the "Error #" form.
    EXPECT_EQ(AttributeErrorText(5).find("Error #"), std::string::npos);
}

}  // namespace
}  // namespace vantrel

#else

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "platform/Files.h"
#include "platform/HiddenList_posix.h"

namespace vantrel {
namespace {

// Returns permission bits with the set-id and sticky bits, masked by 07777. A failed stat is
// reported with its path, and because st is zeroed the result is then 0.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// The combination the tests hide with. Reading it back from a hidden file gives the same three
// bits.
constexpr std::uint32_t kHiddenState = kFileAttributeReadOnly | kFileAttributeHidden | kFileAttributeSystem;

TEST(FileAttributesTest, ReadFromNameListAndPermissions) {
    test::TestFolder dir;
    const std::string plain = dir.Write("plain.txt", "x");
    const std::string dotted = dir.Write(".dotted", "x");
    const std::string locked = dir.Write("locked.txt", "x");
    ::chmod(locked.c_str(), 0444);
    std::filesystem::create_directory(dir.File("sub"));
    ::chmod(dir.File("sub").c_str(), 0555);  // a folder is never read-only
    dir.Write(".hidden", "listed.txt\n");
    const std::string listed = dir.Write("listed.txt", "x");

    EXPECT_EQ(GetFileAttributesOf(plain), kFileAttributeNormal);
    // A leading dot makes a file hidden but not system.
    EXPECT_EQ(GetFileAttributesOf(dotted), kFileAttributeHidden);
    EXPECT_EQ(GetFileAttributesOf(locked), kFileAttributeReadOnly);
    // The folder's mode is 0555 but it still reads only as a directory, with or without a trailing
    // slash.
    EXPECT_EQ(GetFileAttributesOf(dir.File("sub")), kFileAttributeDirectory);
    EXPECT_EQ(GetFileAttributesOf(dir.File("sub/")), kFileAttributeDirectory);
    // A name in ".hidden" reads as hidden and system. Its write bits are untouched, so it is not
    // read-only.
    EXPECT_EQ(GetFileAttributesOf(listed), kFileAttributeHidden | kFileAttributeSystem);
    int error = 0;
    EXPECT_EQ(GetFileAttributesOf(dir.File("missing"), &error), kInvalidFileAttributes);
    // The out-parameter carries errno from the failed lookup.
    EXPECT_EQ(error, ENOENT);
}

TEST(FileAttributesTest, HideAndShowAFileRoundTrips) {
    test::TestFolder dir;
    const std::string file = dir.Write("a.txt", "x");
    ::chmod(file.c_str(), 0444);  // read-only before hiding: not remembered

    ASSERT_EQ(SetFileAttributesOf(file, kHiddenState), 0);
    EXPECT_EQ(GetFileAttributesOf(file), kHiddenState);
    // The list holds the bare name, one per line.
    EXPECT_EQ(ReadHiddenList(dir.Path()), std::vector<std::string>{"a.txt"});
    // Hiding took the write bits away. They were already off here, and the later reset still ends
    // at 0644.
    EXPECT_EQ(ModeOf(file) & 0222, 0u);
    ASSERT_EQ(SetFileAttributesOf(file, kHiddenState), 0);  // twice lists it once
    EXPECT_EQ(ReadHiddenList(dir.Path()).size(), 1u);

    ASSERT_EQ(SetFileAttributesOf(file, kFileAttributeNormal), 0);
    EXPECT_EQ(GetFileAttributesOf(file), kFileAttributeNormal);
    // Showing the last listed name deletes the list file instead of leaving it empty.
    EXPECT_FALSE(FileExists(dir.File(".hidden")));  // emptied list is removed
    // Showing gives back 0644 whatever the mode was before hiding.
    EXPECT_EQ(ModeOf(file), mode_t(0644));
}

TEST(FileAttributesTest, FolderIsListedInItsParentAndKeepsItsPermissions) {
    test::TestFolder dir;
    dir.Write(".hidden", "other name\n");
    std::filesystem::create_directory(dir.File("docs"));
    const mode_t before = ModeOf(dir.File("docs"));

    // The trailing slash is dropped from the listed name, and the new name is appended after the
    // existing entry.
    ASSERT_EQ(SetFileAttributesOf(dir.File("docs/"), kHiddenState), 0);
    EXPECT_EQ(GetFileAttributesOf(dir.File("docs")),
              kFileAttributeDirectory | kFileAttributeHidden | kFileAttributeSystem);
    // A folder's mode is left alone when it is hidden.
    EXPECT_EQ(ModeOf(dir.File("docs")), before);
    EXPECT_EQ(ReadHiddenList(dir.Path()), (std::vector<std::string>{"other name", "docs"}));

    ASSERT_EQ(SetFileAttributesOf(dir.File("docs"), kFileAttributeNormal), 0);
    // Removing "docs" rewrites the file with only the remaining line, still newline-terminated.
    EXPECT_EQ(dir.Read(".hidden"), "other name\n");  // other entries survive
}

TEST(FileAttributesTest, RefusedChangesReturnTheErrorAndChangeNothing) {
    test::TestFolder dir;
    // A missing file gives ENOENT as the return value, not through errno.
    EXPECT_EQ(SetFileAttributesOf(dir.File("missing.txt"), kHiddenState), ENOENT);
    EXPECT_EQ(SetFileAttributesOf("/", kHiddenState), EINVAL);  // no parent to list it in
    // A name containing a newline cannot be one line of the list. It is refused with EINVAL before
    // anything is written: no list appears and the mode stays.
    const std::string broken = dir.Write("two\nlines", "x");
    const mode_t before = ModeOf(broken);
    EXPECT_EQ(SetFileAttributesOf(broken, kHiddenState), EINVAL);
    EXPECT_FALSE(FileExists(dir.File(".hidden")));
    EXPECT_EQ(ModeOf(broken), before);
}

TEST(FileAttributesTest, LinkIsListedWithoutTouchingItsTarget) {
    test::TestFolder dir;
    const std::string target = dir.Write("target.txt", "x");
    const mode_t before = ModeOf(target);
    ASSERT_EQ(::symlink(target.c_str(), dir.File("link").c_str()), 0);
    // Hiding a link lists the link's own name. ModeOf follows the link, so the next lines show the
    // target kept its mode and is not hidden.
    ASSERT_EQ(SetFileAttributesOf(dir.File("link"), kHiddenState), 0);
    EXPECT_EQ(ModeOf(target), before);
    EXPECT_EQ(GetFileAttributesOf(target), kFileAttributeNormal);
}

// Runs each job in a process of its own, all at once; true when every one ended with 0
// within the time. One that hangs is killed, so a hang fails the test instead of stopping it.
bool InProcesses(const std::vector<std::function<int()> >& jobs,
                 std::chrono::seconds limit = std::chrono::seconds(20)) {
    std::vector<pid_t> children;
    for (const auto& job : jobs) {
        const pid_t pid = ::fork();
        if (pid == 0) ::_exit(job());
        children.push_back(pid);
    }
    bool ok = true;
    const auto until = std::chrono::steady_clock::now() + limit;
    for (const pid_t pid : children) {
        int status = 0;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Success needs a normal exit with status 0 from every child.
        ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return ok;
}

// Processes hiding and showing in one folder at once: every change lands, none is lost.
TEST(FileAttributesTest, ConcurrentChangesInOneFolderKeepEveryName) {
    // Thirty files are hidden first. Four processes then each hide thirty files of their own while
    // a fifth shows the first thirty, all rewriting the same ".hidden". If any rewrite were lost,
    // the final list would lack a p-name or keep an s-name.
    test::TestFolder dir;
    constexpr int kPerProcess = 30;
    std::vector<std::string> shown;
    for (int i = 0; i < kPerProcess; ++i) {
        shown.push_back(dir.Write("s" + std::to_string(i), "x"));
        ASSERT_EQ(SetFileAttributesOf(shown.back(), kHiddenState), 0);
    }
    std::vector<std::function<int()> > jobs;
    std::vector<std::string> expected;
    for (int p = 0; p < 4; ++p) {
        std::vector<std::string> mine;
        for (int i = 0; i < kPerProcess; ++i) {
            const std::string name = "p" + std::to_string(p) + "-" + std::to_string(i);
            mine.push_back(dir.Write(name, "x"));
            expected.push_back(name);
        }
        jobs.push_back([mine] {
            for (const auto& f : mine)
                if (SetFileAttributesOf(f, kHiddenState) != 0) return 1;
            return 0;
        });
    }
    jobs.push_back([shown] {
        for (const auto& f : shown)
            if (SetFileAttributesOf(f, kFileAttributeNormal) != 0) return 1;
        return 0;
    });
    ASSERT_TRUE(InProcesses(jobs));
    auto listed = ReadHiddenList(dir.Path());
    // Both sides are sorted because the list's order depends on how the processes interleaved.
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected) << "every hidden name listed, every shown one gone";
}

// A ".hidden" that is no list (a pipe, a link to a device that never ends, a folder) is
// never read: the folder reads as having no list, and a change is refused without waiting.
TEST(FileAttributesTest, AHiddenListThatIsNoRegularFileIsNeitherReadNorChanged) {
    // A fifo would block an open until a writer came, and /dev/zero never ends. The "link inside"
    // case points at "names", a regular file that does list a.txt, so it shows a link is refused
    // even when it reaches a usable list.
    for (const char* kind : {"fifo", "device link", "folder", "link inside"}) {
        test::TestFolder dir;
        const std::string file = dir.Write("a.txt", "x");
        dir.Write("names", "a.txt\n");
        const std::string list = dir.File(".hidden");
        const std::string k = kind;
        const int made = k == "fifo"          ? ::mkfifo(list.c_str(), 0600)
                         : k == "device link" ? ::symlink("/dev/zero", list.c_str())
                         : k == "folder"      ? ::mkdir(list.c_str(), 0700)
                                              : ::symlink("names", list.c_str());
        ASSERT_EQ(made, 0) << kind;
        const mode_t before = ModeOf(file);
        // Runs the checks in a child with a 5 s limit, so a blocking open fails this case instead
        // of hanging the run. Any failed step exits non-zero.
        EXPECT_TRUE(InProcesses({[&] {
                                    if (GetFileAttributesOf(file) != kFileAttributeNormal ||
                                        !ReadHiddenList(dir.Path()).empty())
                                        return 1;
                                    // Both hiding and showing are refused with
                                    // kErrorHiddenListUnusable.
                                    if (SetFileAttributesOf(file, kHiddenState) != kErrorHiddenListUnusable) return 2;
                                    if (SetFileAttributesOf(file, kFileAttributeNormal) != kErrorHiddenListUnusable)
                                        return 3;
                                    return 0;
                                }},
                                std::chrono::seconds(5)))
            << kind;
        // The mode is checked in the parent after the child has ended, which shows the refusal
        // came before any chmod.
        EXPECT_EQ(ModeOf(file), before) << kind;
        EXPECT_NE(AttributeErrorText(kErrorHiddenListUnusable).find(".hidden"), std::string::npos);
    }
}

}  // namespace
}  // namespace vantrel

#endif
