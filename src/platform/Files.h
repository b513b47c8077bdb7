#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/XxHash64.h"
#include "platform/Stream.h"

namespace vantrel {

// An open file or folder as the system knows it (a descriptor on POSIX, a HANDLE on Windows),
// carried as a number so that no system header reaches the engine.
using TSystemHandle = std::intptr_t;
constexpr TSystemHandle kNoHandle = -1;

// Whether a system error code says that the file or a folder on the way to it does not exist.
bool IsMissingFileCode(int code);
// The system's code for a file too large for what was asked of it.
extern const int kFileTooLargeCode;

// A file that could not be opened, created, read or written; the message names the file.
// The code is the system's (an errno value on POSIX, a Win32 error code on Windows).
class EFileError : public std::runtime_error {
public:
    EFileError(const std::string& message, int code) : std::runtime_error(message), code_(code) {}
    int Code() const { return code_; }
    bool IsMissing() const { return IsMissingFileCode(code_); }

private:
    int code_;
};

// Which file a name stood for, and the state of its contents: two looks that agree on all
// of it saw the same file, unchanged in between (as far as the file system tells).
struct TFileIdentity {
    std::uint64_t volume = 0, fileIndex = 0;  // the volume's serial number, the file's number on it
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0, modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0, changedNanoseconds = 0;  // status change: a rename, attributes, link
    bool isLink = false;  // a link or junction (reparse point) itself, not what it leads to
    bool SameFile(const TFileIdentity& other) const { return volume == other.volume && fileIndex == other.fileIndex; }
    bool operator==(const TFileIdentity&) const = default;
};

enum class TFileMode {
    Read,               // existing file, read only
    ReadWriteExclusive  // existing file, read and write, shared with no other open (for shredding)
};

// A file on disk as a stream. Writes take every byte or throw (a full disk is an error).
// A file opened for reading only is read ahead in large blocks, so the small reads of the
// cipher's stream buffer cost no system call each.
// Only a regular file (or a link to one, for reading) is opened: anything else is refused
// before it could block (a pipe without a writer would wait for ever).
class TFileStream : public TStream {
public:
    TFileStream(const std::string& path, TFileMode mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* buffer, std::size_t count) override;
    std::int64_t Position() const override { return pos_; }
    std::int64_t Size() const override;

    void Seek(std::int64_t pos);
    void Sync();  // data reaches the disk before this returns
    // Asks the system to start writing the range to the disk now, without waiting, so that a
    // Sync at the end has little left to wait for.
    void StartWriteback(std::int64_t from, std::int64_t count);
    const std::string& Path() const { return path_; }
    // Whether the path names this very file (links not followed): the same file may have
    // more than one name, and on some file systems names differ in letter case only.
    bool IsSameFileAs(const std::string& path) const;
    // The permission bits, as chmod takes them; where files have none, 0666, or 0444 for a
    // file with the READONLY attribute.
    unsigned Permissions() const;
    TFileIdentity Identity() const;

protected:
    TFileStream(std::string path, TSystemHandle handle, std::string shownPath)
        : handle_(handle), path_(std::move(path)), shownPath_(std::move(shownPath)) {}
    void WriteThrough(const void* buffer, std::size_t count);
    TSystemHandle handle_ = kNoHandle;

private:
    std::size_t ReadThrough(void* buffer, std::size_t count);

    std::string path_;
    std::string shownPath_;  // the name errors give: a temporary file is named by its target
    std::int64_t pos_ = 0;
    std::unique_ptr<std::uint8_t[]> readAhead_;  // only for files opened to read
    std::size_t readAheadSize_ = 0, readAt_ = 0, readEnd_ = 0;
};

// What Commit does when a file of the target's name exists.
enum class TReplaceMode {
    Replace,      // replace it
    KeepExisting  // keep it and name nothing: Commit returns false
};

// The output of an operation, complete or nothing: bytes go to a temporary file in the
// target's folder, and only Commit (after the last byte, flushed) names it as the target.
// A process killed while writing leaves nothing behind and nothing another program could read:
// on Linux the temporary file is unnamed where the file system allows (O_TMPFILE), elsewhere a
// hidden named file that the destructor removes, readable by the owner only until Commit gives
// it the permissions of a new file of the user's (0666 less the umask), within permissionLimit;
// on Windows it is a hidden named file open to no one else and marked for deletion until
// Commit, so the system removes it when the process ends in any way (READONLY when
// permissionLimit has no owner write bit).
// An output that is destroyed uncommitted leaves any existing file of the target's name as
// it was. Writes are gathered into large blocks, and finished blocks are handed to the disk
// while the rest is still being produced.
class TAtomicOutput : public TFileStream {
public:
    explicit TAtomicOutput(const std::string& target, unsigned permissionLimit = 0777);
    ~TAtomicOutput() override;
    void Write(const void* buffer, std::size_t count) override;
    std::int64_t Position() const override { return TFileStream::Position() + std::int64_t(pending_.size()); }
    std::int64_t Size() const override { return TFileStream::Size() + std::int64_t(pending_.size()); }
    // The last byte was written: flush the output to the disk. With verify, then drop it
    // from the page cache and read it back from the disk; it must give the digest of what
    // was written, else EFileError (and the output is dropped). Commit does this when it was
    // not done; done apart, the read-back needs no lock a caller holds for the naming.
    void Complete(bool verify);
    // False only with KeepExisting when a file of the target's name exists; the output is
    // then dropped. EFileError also when the new name could not be flushed to the disk:
    // with KeepExisting the name is then taken away again. Name and MakeNameDurable.
    bool Commit(TReplaceMode mode = TReplaceMode::Replace, bool verify = false);
    // Commit in two steps, so that a caller that names outputs one at a time in an order
    // need not hold the next one back while this name is flushed.
    bool Name(TReplaceMode mode = TReplaceMode::Replace, bool verify = false);
    void MakeNameDurable();
    // A name given with KeepExisting is taken away again, as long as it still names this
    // output: its file was stopped after all. A name that replaced a file stays, as what it
    // replaced is gone either way.
    void TakeNameAway();
    const std::string& Target() const { return target_; }
    bool IsUnnamed() const { return Path().empty(); }
    // The digest of every byte written so far.
    std::uint64_t Digest() const;
    // Which file Commit named: its volume and file number (its times change with the naming).
    const TFileIdentity& CommittedIdentity() const { return committedIdentity_; }

private:
    static constexpr unsigned kUnknownMode = ~0u;
    struct TTemporary {
        std::string path;  // empty for an unnamed file
        TSystemHandle handle;
        unsigned newFileMode;  // what a new file of the user's gets there, when the creation told
    };
    static TTemporary CreateTemporary(const std::string& target);
    TAtomicOutput(const std::string& target, unsigned permissionLimit, TTemporary temp);
    void Flush();
    void VerifyOnDisk();
    bool NameUnnamed(TReplaceMode mode);
    bool NameNamed(TReplaceMode mode);
    std::string target_;
    unsigned newFileMode_;
    unsigned permissionLimit_;
    std::vector<std::uint8_t> pending_;
    std::int64_t writtenBack_ = 0;  // bytes already handed to writeback
    TXxHash64 digest_;              // of the bytes handed to the file
    TFileIdentity committedIdentity_;
    bool completed_ = false;
    bool committed_ = false;
    bool newName_ = false;  // named with KeepExisting, where nothing had the name
};

struct TDirEntry {
    std::string name;
    bool isDirectory = false;  // a real directory, not a link to one
    bool isSymlink = false;    // a link or junction (reparse point)
    bool isRegular = false;    // a regular file, or a link to one
};

bool FileExists(const std::string& path);  // anything at the path, links not followed
// What the path names, links not followed; nothing when it names nothing.
std::optional<TFileIdentity> IdentityOf(const std::string& path);
enum class TDeleteResult { Deleted, Changed, Failed };
// Removes the file at path only when it is still the file seen as `seen` (same file, same
// size and times, not a link); Changed leaves it. Failed sets the system's text in `error`.
TDeleteResult DeleteIfUnchanged(const std::string& path, const TFileIdentity& seen, std::string& error);
bool DirectoryExists(const std::string& path);     // a directory, links followed
bool IsRegularFile(const std::string& path);       // a regular file, links followed
std::int64_t FileSizeOf(const std::string& path);  // -1 when it cannot be read
// Entries of a folder other than "." and "..", in name order; throws EFileError.
std::vector<TDirEntry> ListDirectory(const std::string& path);
// Removes a file, or a link without what it points to; false when it could not. A READONLY
// attribute does not stand in the way (it is cleared first, and set again when the deletion
// fails anyway).
bool DeleteFile(const std::string& path);
// What stands at a path, links not followed.
enum class TPathKind { Missing, Regular, Directory, Link, Other };
TPathKind PathKindOf(const std::string& path);

// A walk below chosen folders that never goes through a link, and that keeps the identity of
// every folder it lists, so that a file it listed is later opened or deleted in that very
// folder or not at all: a folder renamed and replaced by a link (or by another folder) after
// the listing cannot redirect the run to files outside the selection. One per run. The walk
// itself is for one thread at a time; once it is over, several threads may work on the files
// it listed at once, each through a cursor of its own.
class TFolderWalk {
public:
    // The folder a thread is working in, kept open between its files.
    class TCursor {
    public:
        TCursor() = default;
        ~TCursor() { Close(); }
        TCursor(const TCursor&) = delete;
        TCursor& operator=(const TCursor&) = delete;

    private:
        friend class TFolderWalk;
        void Close();
        int index_ = -1;  // the folder it holds, -1 for none
        // What is kept open of it: its handle last; where a held folder cannot be renamed, the
        // way from its chosen folder to it before that.
        std::vector<TSystemHandle> held_;
    };

    struct TVisitor {
        std::function<bool()> cancel;                                    // true: stop walking
        std::function<void(std::string path, int folder)> file;          // a regular file, by folder number
        std::function<void(std::string path, std::string reason)> skip;  // left out, and why
    };

    TFolderWalk() = default;
    ~TFolderWalk();
    TFolderWalk(const TFolderWalk&) = delete;
    TFolderWalk& operator=(const TFolderWalk&) = delete;

    // Lists the chosen folder (the way to it may pass through links: the user named it) and
    // every folder below it, depth-first, entries in name order. Links, folders that cannot
    // be opened and folders too deep for a path go to skip with a sentence for the user;
    // pipes, sockets and devices are no files to protect and are passed over.
    void Walk(const std::string& root, const TVisitor& visitor);

    // The same a step at a time, for a selection that names some of what lies below a chosen
    // folder (an expanded folder of the files tree). Chosen records a folder the user named
    // and Below one inside a recorded folder, reached without following a link; both give its
    // number, or -1 after telling skip why not. WalkFrom lists everything below a recorded
    // folder as Walk does; FileBelow lists one named file of it, unless it is a link.
    int Chosen(const std::string& folder, const TVisitor& visitor);
    int Below(int folder, const std::string& name, const TVisitor& visitor);
    void WalkFrom(int folder, const TVisitor& visitor);
    void FileBelow(int folder, const std::string& name, const TVisitor& visitor);

private:
    friend class TListedFileScope;
    struct TFolder {
        int parent;        // -1 for a chosen folder
        std::string name;  // its name in the parent; a chosen folder's path
        std::string path;  // with its trailing separator
        std::uint64_t volume, fileIndex;
    };
    int Record(int parent, std::string name, std::string path, TSystemHandle folder);
    void List(TSystemHandle folder, int index, const std::string& path, const TVisitor& visitor);
    // The listed folder, reopened from its chosen folder one name at a time without following
    // links; kNoHandle with the system's code in *error when it cannot be, or when it is another
    // folder now (ESTALE on POSIX, ERROR_FILE_INVALID on Windows).
    TSystemHandle OpenFolder(int index, int* error) { return OpenFolder(index, cursor_, error); }
    TSystemHandle OpenFolder(int index, TCursor& cursor, int* error) const;

    std::vector<TFolder> folders_;
    TCursor cursor_;  // the walk's own, and that of a run that works on one file at a time
};

// While it lives, this thread's opens, outputs, deletions and look-ups of the listed path and
// of any other name in its folder reach the folder the walk listed it in, after checking that
// the folder is still that folder, and never follow a link at the name. On POSIX they go
// through the folder's descriptor; on Windows the folders from the chosen one down are held
// open without delete sharing, so none of them can be renamed or removed in between, and the
// path leads where the listing went.
class TListedFileScope {
public:
    TListedFileScope(TFolderWalk& walk, int folder, const std::string& path)
        : TListedFileScope(walk, walk.cursor_, folder, path) {}
    // The same for one of several threads working on the walk's files at once.
    TListedFileScope(const TFolderWalk& walk, TFolderWalk::TCursor& cursor, int folder, const std::string& path);
    ~TListedFileScope();
    TListedFileScope(const TListedFileScope&) = delete;
    TListedFileScope& operator=(const TListedFileScope&) = delete;
    // Empty when the file may be worked on; otherwise why it must be left alone, a sentence
    // for the user naming it.
    const std::string& Refusal() const { return refusal_; }

private:
    friend struct TListedAccess;
    std::string path_, name_;
    TSystemHandle folder_ = kNoHandle;  // the walk's handle of the folder, not owned
    std::string refusal_;
    const TListedFileScope* outer_ = nullptr;
    bool active_ = false;
};

// The path made absolute against the working folder, "." and ".." resolved by their names
// (links are not looked at).
std::string FullPath(const std::string& path);

// Joins a folder and a name without doubling the separator.
std::string JoinPath(const std::string& folder, const std::string& name);
std::string FolderOf(const std::string& path);  // with its trailing separator
std::string BareName(const std::string& path);  // what follows the last separator
#ifdef _WIN32
constexpr char kPathSeparator = '\\';
// Windows takes either slash in a path.
constexpr bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }
#else
constexpr char kPathSeparator = '/';
constexpr bool IsPathSeparator(char c) { return c == '/'; }
#endif

}  // namespace vantrel
