#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <sstream>

#include "platform/FileAttributes.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/HiddenList_posix.h"
#include "platform/SysError.h"

namespace vantrel {

namespace {

constexpr const char* kHiddenListName = ".hidden";

// Hide and show may run on the worker and the GUI thread at once; the read-modify-write
// of a ".hidden" file must not lose the other's change. Other processes are kept out by a
// lock on the folder (UpdateList).
std::mutex gHiddenListMutex;

struct TSplitPath {
    std::string folder;  // with its trailing separator
    std::string name;
};

// False for the root folder, which has no parent to list it in.
bool Split(const std::string& path, TSplitPath& out) {
    const std::string p = WithoutTrailingSeparators(path);
    if (p.empty() || p == "/") return false;
    out.folder = FolderOf(p);
    out.name = BareName(p);
    return !out.name.empty() && out.name != "." && out.name != "..";
}

std::vector<std::string> ParseList(const std::string& text) {
    std::vector<std::string> names;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) names.push_back(line);
    return names;
}

// A ".hidden" larger than this is no list a file manager wrote; it is not read.
constexpr std::int64_t kMaxHiddenListBytes = 1 << 20;

// How long a change waits for another process that is changing the same folder's list.
constexpr std::chrono::seconds kListLockWait{10};

// Reads the ".hidden" of the folder open at dirFd: only a regular file of bounded size,
// opened without blocking (a pipe would wait for a writer for ever) and without following a
// link (which could lead out of the folder, to a device that never ends). 0 with the names
// (none when there is no list), kErrorHiddenListUnusable, or the errno.
int ReadListAt(int dirFd, std::vector<std::string>& names) {
    names.clear();
    const int fd = ::openat(dirFd, kHiddenListName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return 0;  // no list at all is an empty list
        return errno == ELOOP ? kErrorHiddenListUnusable : errno;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int code = errno;
        ::close(fd);
        return code;
    }
    if (!S_ISREG(st.st_mode) || st.st_size > kMaxHiddenListBytes) {
        ::close(fd);
        return kErrorHiddenListUnusable;
    }
    std::string text;
    char chunk[4096];
    for (;;) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int code = errno;
            ::close(fd);
            return code;
        }
        if (got == 0) break;
        text.append(chunk, std::size_t(got));
        if (std::int64_t(text.size()) > kMaxHiddenListBytes) {  // it grew while being read
            ::close(fd);
            return kErrorHiddenListUnusable;
        }
    }
    ::close(fd);
    names = ParseList(text);
    return 0;
}

// For display: anything that is not a readable list counts as no list.
std::vector<std::string> ReadListForDisplay(const std::string& folder) {
    std::vector<std::string> names;
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return names;
    if (ReadListAt(dirFd, names) != 0) names.clear();
    ::close(dirFd);
    return names;
}

// Replaces the list file atomically (a temporary beside it, then rename), so a file manager
// never reads half a list; an empty list removes the file.
int WriteListFile(const std::string& folder, const std::vector<std::string>& names) {
    const std::string file = folder + kHiddenListName;
    if (names.empty()) return ::unlink(file.c_str()) == 0 || errno == ENOENT ? 0 : errno;

    std::string text;
    for (const auto& n : names) text += n + "\n";
    std::string temp = folder + ".hidden.XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return errno;
    struct stat old {};
    ::fchmod(fd, ::lstat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode) ? (old.st_mode & 07777) : 0644);
    const char* p = text.data();
    std::size_t left = text.size();
    int error = 0;
    while (left > 0) {
        ssize_t put = ::write(fd, p, left);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            error = put < 0 ? errno : ENOSPC;
            break;
        }
        p += put;
        left -= std::size_t(put);
    }
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), file.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(temp.c_str());
    return error;
}

bool IsListed(const TSplitPath& sp) {
    const std::vector<std::string> names = ReadListForDisplay(sp.folder);
    return std::find(names.begin(), names.end(), sp.name) != names.end();
}

// Reads, changes and replaces the folder's list under a lock on the folder itself, so that
// processes changing one folder's list at once do not lose each other's names (the mutex
// does the same between threads, whose flocks on separate descriptors exclude each other as
// well, but cost a poll). *was tells whether the name was listed before.
int UpdateList(const TSplitPath& sp, bool listed, bool* was = nullptr) {
    std::lock_guard lock(gHiddenListMutex);
    int error = 0;
    const auto folderLock = TFileLock::OnFolder(sp.folder, kListLockWait, &error);
    if (!folderLock) return error;
    std::vector<std::string> names;
    if (int e = ReadListAt(folderLock->Descriptor(), names)) return e;
    const bool present = std::find(names.begin(), names.end(), sp.name) != names.end();
    if (was) *was = present;
    if (present == listed) return 0;
    if (listed)
        names.push_back(sp.name);
    else
        names.erase(std::remove(names.begin(), names.end(), sp.name), names.end());
    return WriteListFile(sp.folder, names);
}

}  // namespace

std::uint32_t GetFileAttributesOf(const std::string& path, int* error) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (error) *error = errno;
        return kInvalidFileAttributes;
    }
    std::uint32_t attrs = 0;
    struct stat target {};
    if (S_ISDIR(st.st_mode) || (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode)))
        attrs |= kFileAttributeDirectory;
    if (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) attrs |= kFileAttributeReadOnly;
    TSplitPath sp;
    if (Split(path, sp)) {
        if (sp.name[0] == '.') attrs |= kFileAttributeHidden;
        if (IsListed(sp)) attrs |= kFileAttributeHidden | kFileAttributeSystem;
    }
    if (error) *error = 0;
    return attrs == 0 ? kFileAttributeNormal : attrs;
}

int SetFileAttributesOf(const std::string& path, std::uint32_t attributes) {
    TSplitPath sp;
    const bool splits = Split(path, sp);
    const bool listed = (attributes & (kFileAttributeHidden | kFileAttributeSystem)) != 0;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        const int code = errno;
        // Nothing there to show, but its name may still be listed, and would hide whatever
        // takes that name next.
        if (code == ENOENT && !listed && splits)
            if (int e = UpdateList(sp, false)) return e;
        return code;
    }
    if (!splits) return EINVAL;
    // One name per line: a name with a line break would turn into other names.
    if (listed && sp.name.find('\n') != std::string::npos) return EINVAL;
    bool wasListed = false;
    if (int e = UpdateList(sp, listed, &wasListed)) return e;
    // A link has no permissions of its own and chmod would change its target.
    if (S_ISREG(st.st_mode)) {
        const mode_t mode = st.st_mode & 07777;
        const mode_t wanted =
            (attributes & kFileAttributeReadOnly) ? mode_t(mode & ~mode_t(0222)) : mode_t(mode | S_IWUSR);
        if (wanted != mode && ::chmod(path.c_str(), wanted) != 0) {
            // All or nothing: the list goes back to what it was.
            const int code = errno;
            if (wasListed != listed) UpdateList(sp, wasListed);
            return code;
        }
    }
    return 0;
}

std::string AttributeErrorText(int error) {
    if (error == kErrorHiddenListUnusable)
        return "the list of hidden names (.hidden) in its folder is not a regular file of at most 1 MiB";
    return SysErrorText(error);
}

bool IsMissingPathError(int error) { return error == ENOENT; }

std::vector<std::string> ReadHiddenList(const std::string& folder) {
    return ReadListForDisplay(WithTrailingSeparator(folder));
}

// Every name in ".hidden" is hidden and system at once.
std::vector<std::string> HiddenSystemNames(const std::string& folder) { return ReadHiddenList(folder); }

}  // namespace vantrel
