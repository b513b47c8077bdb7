#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "base/PrintableText.h"
#include "platform/FilesCommon.h"
#include "platform/SysError.h"

namespace vantrel {

namespace {

#ifndef O_PATH
#define O_PATH O_RDONLY  // needs read permission on the folders, not only the way there
#endif

constexpr std::size_t kBlock = kFileBlock;

int Fd(TSystemHandle handle) { return int(handle); }

}  // namespace

// The listed file this thread is working on, if any (TListedFileScope).
struct TListedAccess {
    static thread_local const TListedFileScope* current;
    // The scope through which this thread reaches the path: the listed file's own, and that of
    // every other name in its folder (its output, a temporary file beside it); none for a path
    // elsewhere.
    static const TListedFileScope* For(const std::string& path) {
        if (!current) return nullptr;
        const std::size_t folder = current->path_.size() - current->name_.size();
        if (path.size() <= folder || path.compare(0, folder, current->path_, 0, folder) != 0 ||
            path.find(kPathSeparator, folder) != std::string::npos)
            return nullptr;
        return current;
    }
    static int Folder(const TListedFileScope& s) { return int(s.folder_); }
    // The path's name in the scope's folder.
    static const char* NameIn(const TListedFileScope& s, const std::string& path) {
        return path.c_str() + (s.path_.size() - s.name_.size());
    }
};
thread_local const TListedFileScope* TListedAccess::current = nullptr;

namespace {

// How the *at calls reach a path: by its name in the listed folder's descriptor while it lies
// in that folder, so that a link swapped in for the folder cannot lead an output or a
// deletion elsewhere; otherwise by the path itself. `name` points into the path.
struct TAt {
    int dir;
    const char* name;
    bool listed;
};

TAt At(const std::string& path) {
    if (const auto* s = TListedAccess::For(path))
        return {TListedAccess::Folder(*s), TListedAccess::NameIn(*s, path), true};
    return {AT_FDCWD, path.c_str(), false};
}

// The folder a path lies in, opened to read (for fsync, or as the place of an unnamed file).
int OpenFolderOf(const std::string& path, int flags, mode_t mode = 0) {
    const TAt at = At(path);
    return at.listed ? ::openat(at.dir, ".", flags, mode) : ::open(FolderOf(path).c_str(), flags, mode);
}

// stat or lstat of a path, through its folder's descriptor while it lies in the listed folder
// (and then never through a link at its own name).
int StatPath(const std::string& path, struct stat& st, bool followLink) {
    const TAt at = At(path);
    return ::fstatat(at.dir, at.name, &st, at.listed || !followLink ? AT_SYMLINK_NOFOLLOW : 0);
}

// The path as a message may show it: a name's control characters never reach a terminal.
[[noreturn]] void Fail(const std::string& what, const std::string& path, int code) {
    throw EFileError(what + " " + PrintableName(path) + ": " + SysErrorText(code), code);
}

[[noreturn]] void NotRegular(const std::string& path) {
    throw EFileError("Cannot open file " + PrintableName(path) + ": not a regular file", EINVAL);
}

// Opened without blocking, so a pipe or a device can be refused before it waits for a
// writer or a medium; the flag is dropped again once the file is known to be regular.
int OpenOrThrow(const std::string& path, TFileMode mode, std::int64_t& size) {
    // Reading follows a link to a file, as copying does; writing in place (shredding) never
    // goes through a link, so a link swapped in after a check cannot redirect it.
    const int flags = (mode == TFileMode::Read ? O_RDONLY : O_RDWR | O_NOFOLLOW) | O_CLOEXEC | O_NONBLOCK;
    const TAt at = At(path);
    int fd = ::openat(at.dir, at.name, at.listed ? flags | O_NOFOLLOW : flags);
    if (fd < 0) Fail("Cannot open file", path, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int code = errno;
        ::close(fd);
        Fail("Cannot open file", path, code);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        NotRegular(path);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    size = std::int64_t(st.st_size);
    if (mode == TFileMode::ReadWriteExclusive && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int code = errno;
        ::close(fd);
        Fail("Cannot open file", path, code);
    }
    return fd;
}

// The permission bits a new file of the user's gets. The umask is read from the process
// status, because asking umask() for it means setting it, which another thread could see.
unsigned NewFileMode() {
    unsigned mask = 022;
    bool found = false;
    if (FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (!found && std::fgets(line, sizeof line, f)) found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(f);
    }
    if (!found) {
        mask = ::umask(022);
        ::umask(mode_t(mask));
    }
    return 0666u & ~mask;
}

// An unnamed file can be named later only through its /proc link.
bool CanNameUnnamedFiles() {
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

// The temporary output in the target's folder, readable by the owner only: unnamed where
// the file system allows it (the path is then empty), named otherwise. An unnamed file is
// created with the mode of any new file, so that the system works out what that mode is
// (the umask, or the folder's default ACL) as it creates it; that mode is taken in `mode`
// and the file made the owner's alone until it is named. Otherwise `mode` is left as it was.
std::pair<std::string, TSystemHandle> CreateTemporaryBeside(const std::string& target, unsigned& mode) {
#ifdef O_TMPFILE
    if (CanNameUnnamedFiles()) {
        const int fd = OpenFolderOf(target, O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        struct stat st {};
        if (fd >= 0 && (::fstat(fd, &st) != 0 || ::fchmod(fd, 0600) != 0)) {
            const int code = errno;
            ::close(fd);
            Fail("Cannot create file", target, code);
        }
        if (fd >= 0) {
            mode = unsigned(st.st_mode & 0777);
            return {std::string(), fd};
        }
        // Other errors (no such folder, no permission) come again from the named form.
    }
#endif
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temp = TemporaryNameBeside(target);
        const TAt at = At(temp);
        int fd = ::openat(at.dir, at.name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) return {temp, fd};
        if (errno != EEXIST) Fail("Cannot create file", target, errno);
    }
    Fail("Cannot create file", target, EEXIST);
}

TFileIdentity IdentityFromStat(const struct stat& st) {
    TFileIdentity id;
    id.volume = std::uint64_t(st.st_dev);
    id.fileIndex = std::uint64_t(st.st_ino);
    id.size = std::int64_t(st.st_size);
    id.modifiedSeconds = std::int64_t(st.st_mtim.tv_sec);
    id.modifiedNanoseconds = std::int64_t(st.st_mtim.tv_nsec);
    id.changedSeconds = std::int64_t(st.st_ctim.tv_sec);
    id.changedNanoseconds = std::int64_t(st.st_ctim.tv_nsec);
    id.isLink = S_ISLNK(st.st_mode);
    return id;
}

// Flushes the folder a path lies in, which takes a name just made there to the disk: the
// flush's error, or 0. A folder this user may write to but not read cannot be opened for its
// flush, and a file system without a flush for folders (EINVAL) keeps a name as it keeps
// the file; both leave it as far as the file's own flush took it.
int SyncFolderOf(const std::string& path) {
    const int dir = OpenFolderOf(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return 0;
    const int code = ::fsync(dir) == 0 ? 0 : errno;
    ::close(dir);
    return code == EINVAL ? 0 : code;
}

}  // namespace

bool IsMissingFileCode(int code) { return code == ENOENT || code == ENOTDIR; }

const int kFileTooLargeCode = EFBIG;

TFileStream::TFileStream(const std::string& path, TFileMode mode) : path_(path), shownPath_(path) {
    std::int64_t size = 0;
    handle_ = OpenOrThrow(path, mode, size);
    if (mode == TFileMode::Read) {
        // No larger than the file needs: a small file costs no large allocation per open.
        readAheadSize_ = std::size_t(std::clamp<std::int64_t>(size, 64, std::int64_t(kBlock)));
        readAhead_.reset(new std::uint8_t[readAheadSize_]);
    }
}

TFileStream::~TFileStream() {
    if (handle_ != kNoHandle) ::close(Fd(handle_));
}

std::size_t TFileStream::ReadThrough(void* buffer, std::size_t count) {
    for (;;) {
        ssize_t got = ::read(Fd(handle_), buffer, count);
        if (got >= 0) return std::size_t(got);
        if (errno != EINTR) Fail("Cannot read file", shownPath_, errno);
    }
}

void TFileStream::WriteThrough(const void* buffer, std::size_t count) {
    const auto* p = static_cast<const std::uint8_t*>(buffer);
    while (count > 0) {
        ssize_t put = ::write(Fd(handle_), p, count);
        if (put < 0) {
            if (errno == EINTR) continue;
            Fail("Cannot write file", shownPath_, errno);
        }
        if (put == 0) Fail("Cannot write file", shownPath_, ENOSPC);
        p += put;
        count -= std::size_t(put);
    }
}

std::int64_t TFileStream::Size() const {
    struct stat st {};
    if (::fstat(Fd(handle_), &st) != 0) Fail("Cannot read file", shownPath_, errno);
    return std::int64_t(st.st_size);
}

void TFileStream::Seek(std::int64_t pos) {
    if (::lseek(Fd(handle_), off_t(pos), SEEK_SET) < 0) Fail("Cannot seek in file", shownPath_, errno);
    pos_ = pos;
    readAt_ = readEnd_ = 0;
}

void TFileStream::StartWriteback(std::int64_t from, std::int64_t count) {
#ifdef SYNC_FILE_RANGE_WRITE
    ::sync_file_range(Fd(handle_), off_t(from), off_t(count), SYNC_FILE_RANGE_WRITE);
#else
    (void)from;
    (void)count;
#endif
}

bool TFileStream::IsSameFileAs(const std::string& path) const {
    struct stat mine {
    }, other{};
    return ::fstat(Fd(handle_), &mine) == 0 && StatPath(path, other, false) == 0 && mine.st_dev == other.st_dev &&
           mine.st_ino == other.st_ino;
}

unsigned TFileStream::Permissions() const {
    struct stat st {};
    if (::fstat(Fd(handle_), &st) != 0) Fail("Cannot read file", shownPath_, errno);
    return unsigned(st.st_mode & 07777);
}

TFileIdentity TFileStream::Identity() const {
    struct stat st {};
    if (::fstat(Fd(handle_), &st) != 0) Fail("Cannot read file", shownPath_, errno);
    return IdentityFromStat(st);
}

void TFileStream::Sync() {
    if (::fdatasync(Fd(handle_)) != 0) Fail("Cannot write file", shownPath_, errno);
}

TAtomicOutput::TTemporary TAtomicOutput::CreateTemporary(const std::string& target) {
    unsigned mode = kUnknownMode;
    auto [path, fd] = CreateTemporaryBeside(target, mode);
    return {std::move(path), fd, mode};
}

TAtomicOutput::~TAtomicOutput() {
    if (!committed_ && !IsUnnamed()) {
        const TAt at = At(Path());
        ::unlinkat(at.dir, at.name, 0);
    }
}

// The output was flushed to the disk; its pages are clean now, so the system can drop them,
// and reading it again reads what the disk holds rather than what was handed to it.
void TAtomicOutput::VerifyOnDisk() {
    const std::int64_t size = TFileStream::Position();
    ::posix_fadvise(Fd(handle_), 0, 0, POSIX_FADV_DONTNEED);
    TXxHash64 read;
    std::vector<std::uint8_t> block(std::size_t(std::min<std::int64_t>(std::max<std::int64_t>(size, 1), kBlock)));
    for (std::int64_t at = 0; at < size;) {
        const ssize_t got = ::pread(Fd(handle_), block.data(), block.size(), off_t(at));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) Fail("Cannot read back file", target_, errno);
        if (got == 0) break;
        read.Update(block.data(), std::size_t(got));
        at += got;
    }
    // The copy read is dropped too: nobody asked for it to stay in memory.
    ::posix_fadvise(Fd(handle_), 0, 0, POSIX_FADV_DONTNEED);
    if (std::int64_t(read.Length()) != size || read.Digest() != digest_.Digest())
        throw EFileError(
            "Cannot write file " + PrintableName(target_) + ": it did not read back from the disk as it was written",
            EIO);
}

bool TAtomicOutput::Name(TReplaceMode mode, bool verify) {
    if (!completed_) Complete(verify);
    const unsigned permissions = newFileMode_ != kUnknownMode ? newFileMode_ : NewFileMode();
    if (::fchmod(Fd(handle_), mode_t(permissions & permissionLimit_)) != 0) Fail("Cannot write file", target_, errno);
    committedIdentity_ = Identity();
    const bool named = IsUnnamed() ? NameUnnamed(mode) : NameNamed(mode);
    if (!named) return false;
    committed_ = true;
    newName_ = mode == TReplaceMode::KeepExisting;
    return true;
}

// The new name reaches the disk with the folder; a name the disk may not keep is no output.
void TAtomicOutput::MakeNameDurable() {
    if (const int code = SyncFolderOf(target_); code != 0) {
        TakeNameAway();
        throw EFileError("Cannot write file " + PrintableName(target_) +
                             ": its name could not be flushed to the disk with its folder (" + SysErrorText(code) + ")",
                         code);
    }
}

// Gives the unnamed file a name through its /proc link, then closes it. A link never
// replaces anything, so it can name the target itself only when nothing has that name;
// to replace, it names a hidden temporary first and renames that over the target.
bool TAtomicOutput::NameUnnamed(TReplaceMode mode) {
    const std::string self = "/proc/self/fd/" + std::to_string(handle_);
    const auto link = [&](const std::string& name) {
        const TAt at = At(name);
        return ::linkat(AT_FDCWD, self.c_str(), at.dir, at.name, AT_SYMLINK_FOLLOW) == 0;
    };
    if (mode == TReplaceMode::KeepExisting) {
        if (!link(target_)) {
            if (errno == EEXIST) return false;
            Fail("Cannot create file", target_, errno);
        }
    } else {
        std::string temp;
        for (int attempt = 0;; ++attempt) {
            temp = TemporaryNameBeside(target_);
            if (link(temp)) break;
            if (errno != EEXIST || attempt == 100) Fail("Cannot create file", target_, errno);
        }
        const TAt from = At(temp), to = At(target_);
        if (::renameat(from.dir, from.name, to.dir, to.name) != 0) {
            const int code = errno;
            ::unlinkat(from.dir, from.name, 0);
            Fail("Cannot create file", target_, code);
        }
    }
    const int code = ::close(Fd(handle_)) == 0 ? 0 : errno;
    handle_ = kNoHandle;
    if (code != 0) Fail("Cannot write file", target_, code);
    return true;
}

bool TAtomicOutput::NameNamed(TReplaceMode mode) {
    const int code = ::close(Fd(handle_)) == 0 ? 0 : errno;
    handle_ = kNoHandle;
    if (code != 0) Fail("Cannot write file", target_, code);
    const TAt from = At(Path()), to = At(target_);
    if (mode == TReplaceMode::KeepExisting) {
        // A hard link fails where the name exists, so no check can be overtaken by another
        // program creating the file in between.
        if (::linkat(from.dir, from.name, to.dir, to.name, 0) == 0) {
            ::unlinkat(from.dir, from.name, 0);
            return true;
        }
        if (errno == EEXIST) return false;
        // File systems without hard links: the check and the rename are as close as it gets.
        if (FileExists(target_)) return false;
    }
    if (::renameat(from.dir, from.name, to.dir, to.name) != 0) Fail("Cannot create file", target_, errno);
    return true;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return StatPath(path, st, false) == 0;
}

std::optional<TFileIdentity> IdentityOf(const std::string& path) {
    struct stat st {};
    if (StatPath(path, st, false) != 0) return std::nullopt;
    return IdentityFromStat(st);
}

TDeleteResult DeleteIfUnchanged(const std::string& path, const TFileIdentity& seen, std::string& error) {
    const auto now = IdentityOf(path);
    if (!now || seen.isLink || !(*now == seen)) return TDeleteResult::Changed;
    if (DeleteFile(path)) return TDeleteResult::Deleted;
    error = SysErrorText(errno);
    return TDeleteResult::Failed;
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return StatPath(path, st, true) == 0 && S_ISREG(st.st_mode);
}

TPathKind PathKindOf(const std::string& path) {
    struct stat st {};
    if (StatPath(path, st, false) != 0) return TPathKind::Missing;
    if (S_ISLNK(st.st_mode)) return TPathKind::Link;
    if (S_ISDIR(st.st_mode)) return TPathKind::Directory;
    return S_ISREG(st.st_mode) ? TPathKind::Regular : TPathKind::Other;
}

bool DirectoryExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::int64_t FileSizeOf(const std::string& path) {
    struct stat st {};
    if (StatPath(path, st, true) != 0) return -1;
    return std::int64_t(st.st_size);
}

std::vector<TDirEntry> ListDirectory(const std::string& path) {
    DIR* dir = ::opendir(path.c_str());
    if (!dir) Fail("Cannot list folder", path, errno);
    std::vector<TDirEntry> entries;
    // NOLINTNEXTLINE(concurrency-mt-unsafe): the stream is this call's own; readdir races only on a shared one.
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        TDirEntry entry{name};
        // The kind comes with the entry on most file systems; only where it does not is the
        // entry looked up, which a folder of many files would pay for once per entry.
        if (e->d_type != DT_UNKNOWN) {
            entry.isDirectory = e->d_type == DT_DIR;
            entry.isSymlink = e->d_type == DT_LNK;
            entry.isRegular = e->d_type == DT_REG || (entry.isSymlink && IsRegularFile(JoinPath(path, name)));
        } else if (struct stat st{}; ::lstat(JoinPath(path, name).c_str(), &st) == 0) {
            entry.isDirectory = S_ISDIR(st.st_mode);
            entry.isSymlink = S_ISLNK(st.st_mode);
            entry.isRegular = S_ISREG(st.st_mode) || (entry.isSymlink && IsRegularFile(JoinPath(path, name)));
        }
        entries.push_back(std::move(entry));
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return entries;
}

bool DeleteFile(const std::string& path) {
    const TAt at = At(path);
    return ::unlinkat(at.dir, at.name, 0) == 0;
}

namespace {

std::string Unlistable(const std::string& folder, int code) {
    return "The folder " + PrintableName(folder) + " could not be listed (" + SysErrorText(code) +
           "); nothing in it was processed.";
}

// Longer paths cannot be named to the system; what lies there is out of the run's reach.
bool TooDeep(const std::string& path) { return path.size() >= PATH_MAX; }

std::string TooDeepReason(const std::string& path) {
    return PrintableName(path) + " lies deeper than the system's path limit (" + std::to_string(PATH_MAX) +
           " bytes); it was left alone.";
}

}  // namespace

void TFolderWalk::TCursor::Close() {
    for (const TSystemHandle h : held_) ::close(Fd(h));
    held_.clear();
    index_ = -1;
}

TFolderWalk::~TFolderWalk() = default;

int TFolderWalk::Record(int parent, std::string name, std::string path, TSystemHandle fd) {
    struct stat st {};
    ::fstat(Fd(fd), &st);
    folders_.push_back({parent, std::move(name), std::move(path), std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)});
    return int(folders_.size() - 1);
}

void TFolderWalk::Walk(const std::string& root, const TVisitor& visitor) {
    const std::string path = root.empty() || root.back() != kPathSeparator ? root + kPathSeparator : root;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return visitor.skip(path, Unlistable(path, errno));
    List(fd, Record(-1, path, path, fd), path, visitor);
}

int TFolderWalk::Chosen(const std::string& folder, const TVisitor& visitor) {
    const std::string path = folder.empty() || folder.back() != kPathSeparator ? folder + kPathSeparator : folder;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        visitor.skip(path, Unlistable(path, errno));
        return -1;
    }
    const int index = Record(-1, path, path, fd);
    ::close(fd);
    return index;
}

int TFolderWalk::Below(int folder, const std::string& name, const TVisitor& visitor) {
    const std::string path = folders_[std::size_t(folder)].path + name + kPathSeparator;
    if (TooDeep(path)) {
        visitor.skip(path, TooDeepReason(path));
        return -1;
    }
    int error = 0;
    const int parent = Fd(OpenFolder(folder, &error));
    if (parent < 0) {
        visitor.skip(path, Unlistable(path, error));
        return -1;
    }
    struct stat st {};
    if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
        visitor.skip(path.substr(0, path.size() - 1), LinkReason(path.substr(0, path.size() - 1)));
        return -1;
    }
    const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        visitor.skip(path, Unlistable(path, errno));
        return -1;
    }
    const int index = Record(folder, name, path, fd);
    ::close(fd);
    return index;
}

void TFolderWalk::WalkFrom(int folder, const TVisitor& visitor) {
    const std::string& path = folders_[std::size_t(folder)].path;
    int error = 0;
    const int at = Fd(OpenFolder(folder, &error));
    const int fd = at < 0 ? -1 : ::openat(at, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return visitor.skip(path, Unlistable(path, at < 0 ? error : errno));
    List(fd, folder, path, visitor);
}

void TFolderWalk::FileBelow(int folder, const std::string& name, const TVisitor& visitor) {
    std::string path = folders_[std::size_t(folder)].path + name;
    int error = 0;
    const int parent = Fd(OpenFolder(folder, &error));
    struct stat st {};
    if (parent >= 0 && ::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
        return visitor.skip(path, LinkReason(path));
    // Anything else goes on as listed; opening it says what it is.
    if (TooDeep(path)) return visitor.skip(path, TooDeepReason(path));
    visitor.file(std::move(path), folder);
}

// Every folder is opened from its parent's descriptor without following a link, and its
// identity is taken from that descriptor: what is recorded is what was listed.
void TFolderWalk::List(TSystemHandle folder, int index, const std::string& path, const TVisitor& visitor) {
    const int fd = Fd(folder);
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        const int code = errno;
        ::close(fd);
        return visitor.skip(path, Unlistable(path, code));
    }
    std::vector<std::pair<std::string, unsigned char>> entries;
    errno = 0;
    // NOLINTNEXTLINE(concurrency-mt-unsafe): the stream is this call's own; readdir races only on a shared one.
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") entries.emplace_back(std::move(name), e->d_type);
    }
    if (errno != 0) visitor.skip(path, Unlistable(path, errno));
    std::sort(entries.begin(), entries.end());
    const int dfd = ::dirfd(dir);
    for (auto& [name, type] : entries) {
        if (visitor.cancel && visitor.cancel()) break;
        std::string full = path + name;
        if (type == DT_UNKNOWN) {
            struct stat st {};
            if (::fstatat(dfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
                type = S_ISDIR(st.st_mode)   ? DT_DIR
                       : S_ISLNK(st.st_mode) ? DT_LNK
                       : S_ISREG(st.st_mode) ? DT_REG
                                             : DT_FIFO;
        }
        if (type == DT_LNK) {
            visitor.skip(full, LinkReason(full));
        } else if (type == DT_REG) {
            if (TooDeep(full))
                visitor.skip(full, TooDeepReason(full));
            else
                visitor.file(std::move(full), index);
        } else if (type == DT_DIR) {
            full += kPathSeparator;
            if (TooDeep(full)) {
                visitor.skip(full, TooDeepReason(full));
                continue;
            }
            const int child = ::openat(dfd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0) {
                visitor.skip(full, Unlistable(full, errno));
                continue;
            }
            List(child, Record(index, name, full, child), full, visitor);
        }
        // Pipes, sockets and devices hold nothing of their own to protect; a pipe would hold
        // an open for ever.
    }
    ::closedir(dir);
}

TSystemHandle TFolderWalk::OpenFolder(int index, TCursor& cursor, int* error) const {
    if (index == cursor.index_) return cursor.held_.back();
    cursor.Close();
    std::vector<int> chain;
    for (int i = index; i >= 0; i = folders_[std::size_t(i)].parent) chain.push_back(i);
    int fd = -1;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const TFolder& f = folders_[std::size_t(*it)];
        // A path descriptor needs no read permission, only the way there.
        const int next = f.parent < 0 ? ::open(f.name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)
                                      : ::openat(fd, f.name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int code = errno;
        if (fd >= 0) ::close(fd);
        if (next < 0) {
            *error = code;
            return kNoHandle;
        }
        struct stat st {};
        if (::fstat(next, &st) != 0 || std::uint64_t(st.st_dev) != f.volume ||
            std::uint64_t(st.st_ino) != f.fileIndex) {
            ::close(next);
            *error = ESTALE;
            return kNoHandle;
        }
        fd = next;
    }
    cursor.index_ = index;
    cursor.held_.push_back(fd);
    return fd;
}

TListedFileScope::TListedFileScope(const TFolderWalk& walk, TFolderWalk::TCursor& cursor, int folder,
                                   const std::string& path)
    : path_(path), name_(BareName(path)) {
    int code = 0;
    folder_ = walk.OpenFolder(folder, cursor, &code);
    if (folder_ == kNoHandle) {
        // A link or another folder in its place, or gone: either way not what was listed.
        refusal_ = code == ESTALE || code == ELOOP || code == ENOTDIR || code == ENOENT
                       ? FolderChangedRefusal(path)
                       : FolderNotReopenedRefusal(path, SysErrorText(code));
        return;
    }
    struct stat st {};
    if (::fstatat(Fd(folder_), name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
        refusal_ = ReplacedByLinkRefusal(path);
        return;
    }
    outer_ = TListedAccess::current;
    TListedAccess::current = this;
    active_ = true;
}

TListedFileScope::~TListedFileScope() {
    if (active_) TListedAccess::current = outer_;
}

}  // namespace vantrel
