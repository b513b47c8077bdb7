/*
 * Checks the file layer. TFileStream reads with read-ahead and seeking, and reports identity and
 * permissions. TAtomicOutput writes where the target name cannot see the data and gives the name
 * only on Commit, which can refuse to replace, verify against its digest, and fail when the folder
 * flush fails. DeleteIfUnchanged compares a saved identity first, and the path helpers join and
 * split names. The Windows tests cover sharing, read-only files, UTF-8 names, hidden entries, and
 * TFolderWalk with TListedFileScope reaching files only through the folders that were listed.
 */
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#undef DeleteFile
#else
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "FailingFolderFlush.h"
#include "TestFolder.h"
#include "platform/Files.h"
#include "platform/SysError.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

// Deterministic bytes. The i >> 11 term shifts the pattern every 2048 bytes so repeated blocks
// differ: byte 2048 is 2048 * 131 + 1 = 268289, whose low byte is 1, while byte 0 is 0. Without
// the shift both would be 0.
std::string Pattern(std::size_t size) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) s[i] = char(i * 131 + (i >> 11));
    return s;
}

// Files larger than the read-ahead and write blocks, in request sizes that straddle them.
TEST(Files, ReadsAndWritesCrossTheirBlocksExactly) {
    test::TestFolder dir;
    // 3 MiB plus 12345 bytes: larger than the read and write blocks and not a multiple of them.
    const std::string content = Pattern(3 * 1024 * 1024 + 12345);
    const std::string src = dir.Write("src.bin", content);
    TFileStream in(src, TFileMode::Read);
    {
        TAtomicOutput out(dir.File("dst.bin"));
        // A size of 8192 + 7 makes requests start and end at a different place in each block.
        std::vector<std::uint8_t> buf(8192 + 7);
        while (std::size_t got = in.Read(buf.data(), buf.size())) {
            // Every read but the last must fill the buffer, so a block boundary never shortens a
            // read.
            if (in.Position() < std::int64_t(content.size())) {
                ASSERT_EQ(got, buf.size()) << "only the end is short";
            }
            out.Write(buf.data(), got);
        }
        EXPECT_EQ(out.Position(), std::int64_t(content.size()));
        EXPECT_FALSE(fs::exists(dir.File("dst.bin"))) << "nothing under the target's name before Commit";
        out.Commit();
    }
    EXPECT_EQ(dir.Read("dst.bin"), content);
    // This seek comes after reading to the end. The six bytes must come from the new position, not
    // from data already buffered.
    in.Seek(1024 * 1024 - 3);
    char six[6];
    in.ReadBuffer(six, 6);
    EXPECT_EQ(std::string(six, 6), content.substr(1024 * 1024 - 3, 6)) << "a seek drops what was read ahead";
}

TEST(Files, AnUncommittedOutputLeavesNothingAndKeepsTheOldFile) {
    test::TestFolder dir;
    dir.Write("t", "old");
    {
        TAtomicOutput out(dir.File("t"));
        out.Write("new", 3);
    }
    EXPECT_EQ(dir.Read("t"), "old");
    // Only "t" remains, so the uncommitted temporary was removed along with the new data.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), 1);
}

#ifndef _WIN32
// The child writes 3 MiB and then signals through the pipe, so the parent looks at the folder only
// after the data exists. The child is killed without any cleanup running, and the folder must be
// empty both before and after.
TEST(Files, AWriterKilledMidFileLeavesNothingBehind) {
    test::TestFolder dir;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TAtomicOutput out(dir.File("plain.txt"));
        const std::string block(1 << 20, 'p');
        for (int i = 0; i < 3; ++i) out.Write(block.data(), block.size());
        (void)!::write(ready[1], "w", 1);
        for (;;) ::pause();
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), 0) << "no name while it is written";
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), 0);
}

TEST(Files, PipesAndOtherNonFilesAreRefusedWithoutWaiting) {
    test::TestFolder dir;
    ASSERT_EQ(::mkfifo(dir.File("p").c_str(), 0600), 0);
    for (const auto mode : {TFileMode::Read, TFileMode::ReadWriteExclusive}) {
        try {
            TFileStream f(dir.File("p"), mode);
            ADD_FAILURE() << "opened a pipe";
        } catch (const EFileError& e) {
            EXPECT_NE(std::string(e.what()).find("not a regular file"), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(TFileStream(dir.Path(), TFileMode::Read), EFileError) << "a folder";
}
#endif

TEST(Files, KeepExistingNeverReplacesAFile) {
    test::TestFolder dir;
    dir.Write("t", "theirs");
    TAtomicOutput out(dir.File("t"));
    out.Write("ours", 4);
    EXPECT_FALSE(out.Commit(TReplaceMode::KeepExisting));
    EXPECT_EQ(dir.Read("t"), "theirs");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), 1);
}

#ifndef _WIN32
// The folder's flush takes the new name to the disk. When it fails, the commit fails naming
// the target, and a new name is taken away again; a name that replaced a file stays, as the
// file it replaced is gone either way. A file system without a flush for folders (EINVAL) is
// no failure.
TEST(Files, ACommitWhoseFolderFlushFailsIsNoOutput) {
    struct Case {
        TReplaceMode mode;
        int error;
        bool fails;
        const char* left;  // what the target holds afterwards; nullptr: nothing is there
    };
    // With EIO and KeepExisting the new name is removed again, so nothing is left. ENOSPC with
    // Replace fails but keeps the new content, because the old file is already gone. EINVAL counts
    // as no failure.
    const Case cases[] = {
        {TReplaceMode::KeepExisting, EIO, true, nullptr},
        {TReplaceMode::Replace, ENOSPC, true, "new"},
        {TReplaceMode::KeepExisting, EINVAL, false, "new"},
    };
    for (const auto& c : cases) {
        test::TestFolder dir;
        if (c.mode == TReplaceMode::Replace) dir.Write("t", "old");
        TAtomicOutput out(dir.File("t"));
        out.Write("new", 3);
        // Makes the flush of this folder fail with the case's error. Failed() counts the attempts,
        // and each case expects exactly one.
        test::TFailingFolderFlush failing(dir.Path(), c.error);
        try {
            EXPECT_TRUE(out.Commit(c.mode));
            EXPECT_FALSE(c.fails) << c.error << ": the commit went through";
        } catch (const EFileError& e) {
            EXPECT_TRUE(c.fails) << e.what();
            EXPECT_NE(std::string(e.what()).find(dir.File("t")), std::string::npos) << e.what();
            // The failure message names both the target path and the system's text for the error.
            EXPECT_NE(std::string(e.what()).find(SysErrorText(c.error)), std::string::npos) << e.what();
        }
        EXPECT_EQ(failing.Failed(), 1) << c.error;
        if (c.left)
            EXPECT_EQ(dir.Read("t"), c.left) << c.error;
        else
            EXPECT_FALSE(fs::exists(dir.File("t"))) << c.error;
        // One entry when the target remains, none otherwise: no temporary is ever left.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), c.left ? 1 : 0) << c.error;
    }
}
#endif

// Stands for a disk that does not give back what it was handed: a byte of the file changed
// behind the output's back, after its digest was taken.
struct GarblingOutput : TAtomicOutput {
    using TAtomicOutput::TAtomicOutput;
#ifdef _WIN32
    // The zero-filled OVERLAPPED gives offset 0, so the '#' goes to the file's first byte without
    // passing through the output.
    void GarbleFirstByte() {
        OVERLAPPED at{};
        DWORD put = 0;
        ASSERT_TRUE(::WriteFile(reinterpret_cast<HANDLE>(handle_), "#", 1, &put, &at));
    }
#else
    // pwrite at offset 0 changes the file behind the output, leaving its digest untouched.
    void GarbleFirstByte() { ASSERT_EQ(::pwrite(int(handle_), "#", 1, 0), 1); }
#endif
};

TEST(Files, AVerifiedCommitNamesOnlyWhatReadsBackAsWritten) {
    test::TestFolder dir;
    const std::string content = Pattern(3 * 1024 * 1024 + 5);
    for (const bool garble : {false, true}) {
        GarblingOutput out(dir.File("t"));
        out.Write(content.data(), content.size() - 5);  // whole blocks reach the file
        if (garble) out.GarbleFirstByte();
        out.Write(content.data() + content.size() - 5, 5);
        // The digest covers what was handed to Write, so it equals the hash of the content even
        // after the garble.
        EXPECT_EQ(out.Digest(), XxHash64(content.data(), content.size()));
        if (!garble) {
            // The second argument asks Commit to read the file back and check it before naming it.
            EXPECT_TRUE(out.Commit(TReplaceMode::Replace, true));
            EXPECT_EQ(dir.Read("t"), content);
            const auto id = IdentityOf(dir.File("t"));
            ASSERT_TRUE(id);
            // The committed identity is that of the file now under the target name.
            EXPECT_TRUE(id->SameFile(out.CommittedIdentity()));
            continue;
        }
        try {
            out.Commit(TReplaceMode::Replace, true);
            ADD_FAILURE() << "a garbled output was named";
        } catch (const EFileError& e) {
            EXPECT_NE(std::string(e.what()).find(dir.File("t")), std::string::npos) << e.what();
        }
    }
    // Content written in the first pass survives the refused garbled commit.
    EXPECT_EQ(dir.Read("t"), content) << "the good file stays";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), 1);
}

TEST(Files, DeleteIfUnchangedLeavesAFileThatChangedOrWasSwapped) {
    test::TestFolder dir;
    const std::string f = dir.Write("f", "one");
    // Takes the identity through an open stream, the same way a caller holding the file would.
    auto seen = [&] {
        TFileStream in(f, TFileMode::Read);
        return in.Identity();
    };
    std::string error;
    // Grown, rewritten to the same size, replaced by another file, replaced by a link.
    const std::function<void()> changes[] = {
        [&] { std::ofstream(f, std::ios::app) << "more"; },
        [&] {
            // Waits before rewriting to the same size, so the file's time can differ from the one
            // recorded.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // Opening with in and out does not truncate, so "one" becomes "owt" at the same
            // length.
            std::ofstream(f, std::ios::in | std::ios::out) << "owt";
        },
        [&] {
            dir.Write("other", "one");
            // Puts a different file with the same content under the name.
            fs::rename(dir.File("other"), f);
        },
#ifndef _WIN32
        [&] {
            dir.Write("target", "one");
            fs::remove(f);
            fs::create_symlink(dir.File("target"), f);
        },
#endif
    };
    for (const auto& change : changes) {
        dir.Write("f", "one");
        const TFileIdentity before = seen();
        change();
        EXPECT_EQ(DeleteIfUnchanged(f, before, error), TDeleteResult::Changed);
        // symlink_status checks the link itself, so a link left in the file's place counts as
        // still there.
        EXPECT_TRUE(fs::exists(fs::symlink_status(f)));
        fs::remove(f);
    }
    dir.Write("f", "one");
    // A file unchanged since its identity was taken is deleted.
    EXPECT_EQ(DeleteIfUnchanged(f, seen(), error), TDeleteResult::Deleted);
    EXPECT_FALSE(fs::exists(f));
}

TEST(Files, PathsJoinWithoutDoubledSeparators) {
#ifdef _WIN32
    EXPECT_EQ(JoinPath("C:\\", "Users"), "C:\\Users");
    EXPECT_EQ(JoinPath("C:\\a", "b"), "C:\\a\\b");
    EXPECT_EQ(JoinPath("C:/a/", "b"), "C:/a/b") << "either slash ends a folder";
    EXPECT_EQ(FolderOf("C:\\a/b\\c.enc"), "C:\\a/b\\");
    EXPECT_EQ(BareName("C:\\a\\b/c.enc"), "c.enc");
    EXPECT_EQ(FolderOf("c.enc"), ".\\");
#else
    EXPECT_EQ(JoinPath("/", "home"), "/home");
    EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
    EXPECT_EQ(FolderOf("/a/b.enc"), "/a/");
    EXPECT_EQ(BareName("/a/b.enc"), "b.enc");
    EXPECT_EQ(FolderOf("b.enc"), "./");
#endif
}

#ifdef _WIN32

// Goes through u8string so fs::path reads the bytes as UTF-8 and not in the ANSI code page.
std::wstring Wide(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())).wstring(); }

DWORD AttributesOf(const std::string& path) { return ::GetFileAttributesW(Wide(path).c_str()); }

int EntriesIn(const std::string& folder) {
    return int(std::distance(fs::directory_iterator(fs::path(Wide(folder))), {}));
}

// A copy of this test program, started to write an output and wait to be killed.
constexpr char kKilledWriterVariable[] = "VANTREL_TEST_KILLED_WRITER";

// Does nothing unless the parent test set the variable. It then writes 3 MiB to the given target,
// signals the named event, and sleeps until it is killed.
TEST(FilesOnWindows, KilledWriterChild) {
    const char* target = std::getenv(kKilledWriterVariable);
    if (!target) GTEST_SKIP() << "run by AWriterKilledMidFileLeavesNothingBehind";
    TAtomicOutput out(target);
    const std::string block(1 << 20, 'p');
    for (int i = 0; i < 3; ++i) out.Write(block.data(), block.size());
    const HANDLE ready = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, L"Local\\VantrelTestKilledWriter");
    ::SetEvent(ready);
    ::Sleep(INFINITE);
}

// The temporary file has a name on Windows, but nobody else can open it while it is written,
// and the system removes it when the writer dies without closing it.
TEST(FilesOnWindows, AWriterKilledMidFileLeavesNothingBehind) {
    test::TestFolder dir;
    // A manual-reset event that stays signalled once the child sets it, so the wait cannot miss
    // it.
    const HANDLE ready = ::CreateEventW(nullptr, TRUE, FALSE, L"Local\\VantrelTestKilledWriter");
    ASSERT_TRUE(ready);
    wchar_t self[MAX_PATH];
    ASSERT_GT(::GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=FilesOnWindows.KilledWriterChild";
    ::SetEnvironmentVariableW(L"VANTREL_TEST_KILLED_WRITER", Wide(dir.File("plain.txt")).c_str());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    const BOOL started = ::CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                                          nullptr, &startup, &child);
    ::SetEnvironmentVariableW(L"VANTREL_TEST_KILLED_WRITER", nullptr);
    ASSERT_TRUE(started);
    ASSERT_EQ(::WaitForSingleObject(ready, 60000), WAIT_OBJECT_0);
    EXPECT_FALSE(fs::exists(dir.File("plain.txt"))) << "no target while it is written";
    // Every entry in the folder must refuse to open, even with full sharing asked for.
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        const HANDLE h =
            ::CreateFileW(entry.path().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_EQ(h, INVALID_HANDLE_VALUE) << "another program read the output while it was written";
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    }
    ::TerminateProcess(child.hProcess, 9);
    ::WaitForSingleObject(child.hProcess, 60000);
    ::CloseHandle(child.hThread);
    ::CloseHandle(child.hProcess);
    ::CloseHandle(ready);
    // After the kill the system has removed the temporary, so the folder is empty.
    EXPECT_EQ(EntriesIn(dir.Path()), 0);
}

TEST(FilesOnWindows, DevicesAndFoldersAreRefused) {
    test::TestFolder dir;
    for (const auto mode : {TFileMode::Read, TFileMode::ReadWriteExclusive}) {
        // "NUL" is a device name, and both it and a folder are refused in either mode.
        for (const std::string& path : {std::string("NUL"), dir.Path()}) {
            try {
                TFileStream f(path, mode);
                ADD_FAILURE() << "opened " << path;
            } catch (const EFileError&) {
            }
        }
    }
}

// Shredding holds the file alone: nobody opens it while it is overwritten, and a file open
// elsewhere is not shredded.
TEST(FilesOnWindows, AnExclusiveOpenSharesTheFileWithNoOne) {
    test::TestFolder dir;
    const std::string f = dir.Write("f", "secret");
    {
        TFileStream shred(f, TFileMode::ReadWriteExclusive);
        try {
            TFileStream reader(f, TFileMode::Read);
            ADD_FAILURE() << "read a file being shredded";
        } catch (const EFileError& e) {
            // The refusal carries the sharing-violation code and the path.
            EXPECT_EQ(e.Code(), ERROR_SHARING_VIOLATION) << e.what();
            EXPECT_NE(std::string(e.what()).find(f), std::string::npos) << e.what();
        }
        EXPECT_FALSE(DeleteFile(f)) << "deleted under the shred";
    }
    TFileStream reader(f, TFileMode::Read);
    // The reverse also holds: an exclusive open fails while a reader has the file.
    EXPECT_THROW(TFileStream(f, TFileMode::ReadWriteExclusive), EFileError) << "shredded a file open elsewhere";
}

TEST(FilesOnWindows, ReadOnlyIsNoObstacleToDeletingOrReplacing) {
    test::TestFolder dir;
    const std::string f = dir.Write("f", "old");
    ASSERT_TRUE(::SetFileAttributesW(Wide(f).c_str(), FILE_ATTRIBUTE_READONLY));
    {
        TAtomicOutput out(f);
        out.Write("new", 3);
        EXPECT_TRUE(out.Commit());
    }
    EXPECT_EQ(dir.Read("f"), "new");
    // Committing over a read-only file succeeds, and the new file carries neither the read-only
    // nor the hidden bit.
    EXPECT_EQ(AttributesOf(f) & FILE_ATTRIBUTE_READONLY, 0u) << "a new file of the user's";
    EXPECT_EQ(AttributesOf(f) & FILE_ATTRIBUTE_HIDDEN, 0u) << "the temporary file's hiding went with its name";
    {
        // An output of a read-only source is read-only, as its permissions are on Linux.
        TFileStream in(f, TFileMode::Read);
        ASSERT_TRUE(::SetFileAttributesW(Wide(f).c_str(), FILE_ATTRIBUTE_READONLY));
        // The read-only bit reads as 0444, and passing that mode to TAtomicOutput makes "g"
        // read-only.
        EXPECT_EQ(in.Permissions(), 0444u);
        TAtomicOutput out(dir.File("g"), in.Permissions());
        out.Write("x", 1);
        EXPECT_TRUE(out.Commit());
    }
    EXPECT_NE(AttributesOf(dir.File("g")) & FILE_ATTRIBUTE_READONLY, 0u);
    for (const std::string& name : {f, dir.File("g")}) {
        // DeleteFile removes read-only files as well, and it returns false for a missing one.
        EXPECT_TRUE(DeleteFile(name)) << name;
        EXPECT_FALSE(FileExists(name)) << name;
    }
    EXPECT_FALSE(DeleteFile(dir.File("missing")));
}

// Names travel as UTF-8 inside and as UTF-16 to the system, never through the ANSI code page:
// what is written under a name is found, listed, read and deleted under that very name.
TEST(FilesOnWindows, CyrillicAndGreekNamesMakeTheRoundTrip) {
    test::TestFolder dir;
    const std::string names[] = {"Привет, мир.txt", "Καλημέρα κόσμε.txt", "Ёж и ξ.enc"};
    for (const auto& name : names) {
        const std::string path = dir.File(name);
        TAtomicOutput out(path);
        out.Write(name.data(), name.size());
        ASSERT_TRUE(out.Commit()) << name;
        EXPECT_NE(AttributesOf(path), INVALID_FILE_ATTRIBUTES) << "the system knows it by its wide name";
        EXPECT_TRUE(IsRegularFile(path));
        EXPECT_EQ(FileSizeOf(path), std::int64_t(name.size()));
        TFileStream in(path, TFileMode::Read);
        std::string back(name.size(), '\0');
        in.ReadBuffer(back.data(), back.size());
        EXPECT_EQ(back, name);
    }
    std::vector<std::string> listed;
    for (const auto& entry : ListDirectory(dir.Path())) listed.push_back(entry.name);
    std::vector<std::string> expected(std::begin(names), std::end(names));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    // FullPath resolves "sub\.." and returns the name byte for byte.
    EXPECT_EQ(FullPath(dir.Path() + "sub\\..\\" + names[0]), dir.File(names[0])) << "the name is no ANSI text";
    for (const auto& name : names) EXPECT_TRUE(DeleteFile(dir.File(name))) << name;
    EXPECT_EQ(EntriesIn(dir.Path()), 0);
}

TEST(FilesOnWindows, HiddenAndSystemEntriesAreListedAndWalked) {
    test::TestFolder dir;
    dir.Write("sub\\h.txt", "h");
    dir.Write("s.txt", "s");
    ASSERT_TRUE(::SetFileAttributesW(Wide(dir.File("sub\\h.txt")).c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(::SetFileAttributesW(Wide(dir.File("s.txt")).c_str(), FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(::SetFileAttributesW(Wide(dir.File("sub")).c_str(), FILE_ATTRIBUTE_HIDDEN));
    const auto entries = ListDirectory(dir.Path());
    // Hidden and system entries are listed, in the order shown: the file first, then the folder.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[0].isRegular && entries[0].name == "s.txt");
    EXPECT_TRUE(entries[1].isDirectory && entries[1].name == "sub");
    std::vector<std::string> files;
    TFolderWalk walk;
    // The walk gets three callbacks: none as the first, one per file with its path and a folder
    // number, and one per failure with a reason. Files inside the hidden folder are reached too.
    walk.Walk(dir.Path(), {nullptr, [&](std::string path, int) { files.push_back(path); },
                           [&](std::string path, std::string reason) { ADD_FAILURE() << path << ": " << reason; }});
    EXPECT_EQ(files, (std::vector<std::string>{dir.File("s.txt"), dir.File("sub\\h.txt")}));
}

// While the run works on a listed file its folders stay where they were listed; a folder that
// was swapped for another after the listing is refused.
TEST(FilesOnWindows, AListedFileIsReachedOnlyThroughTheFolderThatWasListed) {
    test::TestFolder dir;
    const std::string f = dir.Write("sub\\f.txt", "mine");
    const std::wstring sub = Wide(dir.File("sub")), aside = Wide(dir.File("aside"));
    {
        TFolderWalk walk;  // holds the folders it works in until it ends
        std::vector<std::pair<std::string, int>> files;
        walk.Walk(dir.Path(), {nullptr, [&](std::string path, int folder) { files.emplace_back(path, folder); },
                               [&](std::string path, std::string reason) { ADD_FAILURE() << path << ": " << reason; }});
        ASSERT_EQ(files.size(), 1u);
        // Opening a scope for the listed file with its folder number gives an empty refusal while
        // the folders are where they were listed.
        TListedFileScope scope(walk, files[0].second, f);
        EXPECT_EQ(scope.Refusal(), "");
        // The listed folder cannot be moved while the scope is open.
        EXPECT_FALSE(::MoveFileExW(sub.c_str(), aside.c_str(), 0)) << "the listed folder moved away under the run";
        EXPECT_EQ(PathKindOf(f), TPathKind::Regular);
    }
    // With scope and walk ended, the move succeeds.
    ASSERT_TRUE(::MoveFileExW(sub.c_str(), aside.c_str(), 0));
    dir.Write("sub\\f.txt", "theirs");
    TFolderWalk again;
    std::vector<std::pair<std::string, int>> listed;
    again.Walk(dir.Path() + "aside\\",
               {nullptr, [&](std::string path, int folder) { listed.emplace_back(path, folder); },
                [](std::string, std::string) {}});
    ASSERT_EQ(listed.size(), 1u);
    // After the listing, "aside" is moved away and the new "sub", which holds another f.txt, takes
    // its name before the scope opens.
    ASSERT_TRUE(::MoveFileExW(aside.c_str(), Wide(dir.File("gone")).c_str(), 0));
    ASSERT_TRUE(::MoveFileExW(sub.c_str(), aside.c_str(), 0));
    TListedFileScope scope(again, listed[0].second, listed[0].first);
    EXPECT_NE(scope.Refusal().find("changed since it was listed"), std::string::npos) << scope.Refusal();
}

#endif

}  // namespace
}  // namespace vantrel
