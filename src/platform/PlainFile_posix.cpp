/*
 * POSIX versions of the plain-file functions: appending, creating a private empty file, and
 * replacing a file's content through a temporary file beside it. WriteAll is the write loop they
 * share. Failures come back as errno values or as a TReplaceResult, and every descriptor opened is
 * closed before returning.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/PlainFile.h"

namespace vantrel {

namespace {

// Retries after EINTR and goes on after partial writes. A write of zero bytes is reported as EIO
// so the loop cannot spin. error is set only when it fails.
bool WriteAll(int fd, std::string_view bytes, int& error) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

}  // namespace

int AppendToFile(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    int error = 0;
    WriteAll(fd, bytes, error);
    // A failed close is reported only when the write had not already failed.
    if (::close(fd) != 0 && !error) error = errno;
    return error;
}

int CreatePrivateFileIfMissing(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // EEXIST counts as success: whatever stands at the path, a link included, is neither opened
    // nor changed.
    if (fd < 0) return errno == EEXIST ? 0 : errno;
    ::close(fd);
    return 0;
}

TReplaceResult ReplaceFileContents(const std::string& path, std::string_view content) {
    // A file without owner write permission counts as read-only, as the attribute does on
    // Windows; the rename below would otherwise replace it behind the user's back.
    mode_t mode = 0;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        // Something that is not a regular file, such as a folder or a pipe, is also answered
        // ReadOnly.
        if (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR)) return TReplaceResult::ReadOnly;
        mode = st.st_mode & 07777;
    } else {
        // The umask can only be read by setting it, so it is put back at once; a mask of 022 gives
        // 0666 & ~022 = 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    std::string temp = path + ".XXXXXX";
    // mkstemp fills in the X's and creates the file with mode 0600, so fchmod gives it the
    // intended mode.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return TReplaceResult::Failed;
    int error = 0;
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, content, error);
    ok = ok && ::fsync(fd) == 0;
    // The close runs even after a failure, so the descriptor never leaks.
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return TReplaceResult::Failed;
    }
    // The rename itself lives in the folder; flush it too so the new name survives a crash.
    const auto slash = path.rfind('/');
    // "/x" gives the folder "/", and a name without a slash gives ".".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return TReplaceResult::Done;
}

}  // namespace vantrel
