/*
 * Implements the POSIX locking and process helpers. TFileLock holds an flock on an open
 * descriptor, acquired by LockWithin's polling loop and released by the destructor closing that
 * descriptor. The constructor locks a regular file it may create, while OnFolder locks a directory
 * descriptor without writing anything. CloseInheritedLock closes a descriptor only when its device
 * and inode match the named path. The remaining functions wrap rename, getpid, getenv, setenv and
 * unsetenv.
 */
#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/Files.h"
#include "platform/SysError.h"

namespace vantrel {

namespace {

// Polls rather than blocks, so a waiting process still answers its signals and the wait has
// a bound. 0 or the errno (EWOULDBLOCK when the time ran out).
int LockWithin(int fd, std::chrono::milliseconds timeout) {
    // The deadline uses steady_clock, so a change of the wall clock neither stretches nor cuts the
    // wait.
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return errno;
        // The deadline is checked only after a failed try, so a zero timeout still gets one
        // attempt; a 10 s wait polls about 2000 times at 5 ms each.
        if (std::chrono::steady_clock::now() >= until) return EWOULDBLOCK;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

TFileLock::TFileLock(const std::string& path, std::chrono::milliseconds timeout, bool inheritable) {
    // O_NOFOLLOW makes a link at the path fail rather than locking its target, and O_NONBLOCK
    // keeps the open of a FIFO from waiting; leaving out O_CLOEXEC lets the descriptor survive
    // exec.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | (inheritable ? 0 : O_CLOEXEC), 0600);
    int code = fd < 0 ? errno : 0;
    struct stat st {};
    // A FIFO, device or other non-regular file gives EINVAL instead of being locked.
    if (code == 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) code = EINVAL;
    if (code == 0) code = LockWithin(fd, timeout);
    if (code != 0) {
        if (fd >= 0) ::close(fd);
        throw EFileError("Cannot lock file " + path + ": " +
                             (code == EWOULDBLOCK ? std::string("another process holds it") : SysErrorText(code)),
                         code);
    }
    handle_ = fd;
}

std::optional<TFileLock> TFileLock::OnFolder(const std::string& folder, std::chrono::milliseconds timeout, int* error) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // LockWithin runs only when the open succeeded; otherwise the open's errno is the result.
    int code = fd < 0 ? errno : LockWithin(fd, timeout);
    if (code != 0) {
        if (fd >= 0) ::close(fd);
        if (error) *error = code;
        return std::nullopt;
    }
    if (error) *error = 0;
    return TFileLock(fd);
}

TFileLock::~TFileLock() {
    if (handle_ != kNoHandle) ::close(int(handle_));
}

void CloseInheritedLock(TSystemHandle descriptor, const std::string& path) {
    struct stat held {
    }, named{};
    const int fd = int(descriptor);
    // Descriptors 0 to 2 are the standard streams and are never closed; if either stat fails, the
    // descriptor stays open.
    if (descriptor < 3 || descriptor > INT_MAX || ::fstat(fd, &held) != 0 || ::stat(path.c_str(), &named) != 0) return;
    // Device and inode together identify the file, so a reused descriptor number that is open on
    // another file is left alone.
    if (held.st_dev == named.st_dev && held.st_ino == named.st_ino) ::close(fd);
}

int RenamePath(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int CurrentProcessId() { return int(::getpid()); }

std::optional<std::string> EnvironmentValue(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// The hand-over variable is set and removed on the start-up path alone, before any worker
// thread exists.
void SetEnvironmentValue(const std::string& name, const std::string& value) {
    ::setenv(name.c_str(), value.c_str(), 1);  // NOLINT(concurrency-mt-unsafe): single-threaded start-up only
}

void UnsetEnvironmentValue(const std::string& name) {
    ::unsetenv(name.c_str());  // NOLINT(concurrency-mt-unsafe): single-threaded start-up only
}

}  // namespace vantrel
