/*
 * Fails fsync on one chosen folder for POSIX tests. The constructor records the folder's device
 * and inode in a single shared record guarded by a mutex. The wrapper checks each directory fsync
 * against that record and fails matching calls with the chosen errno once their count reaches
 * `from`. The destructor disarms the record, and Failed reports how many calls were failed.
 */
#ifndef _WIN32
#include "FailingFolderFlush.h"

#include <sys/stat.h>

#include <cerrno>
#include <mutex>
#include <stdexcept>

// The link gives every call of fsync in the tests and the engine to __wrap_fsync, and the
// system's own to __real_fsync.
extern "C" int __real_fsync(int fd);  // NOLINT(bugprone-reserved-identifier)
extern "C" int __wrap_fsync(int fd);  // NOLINT(bugprone-reserved-identifier)

namespace {

struct TFault {
    std::mutex lock;
    bool armed = false;
    dev_t device = 0;
    ino_t inode = 0;
    int error = 0;
    int from = 1;
    int seen = 0;
    int failed = 0;
};

TFault& Fault() {
    // A function-local static, so the record exists as soon as any wrapped fsync first asks for
    // it.
    static TFault fault;
    return fault;
}

}  // namespace

extern "C" int __wrap_fsync(int fd) {  // NOLINT(bugprone-reserved-identifier)
    TFault& f = Fault();
    struct stat st {};
    // Files, and descriptors fstat cannot read, go straight to the real fsync without taking the
    // lock.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        std::lock_guard hold(f.lock);
        // seen counts only flushes of the armed folder: with from = 3 the first two pass through
        // and the third and later fail.
        if (f.armed && st.st_dev == f.device && st.st_ino == f.inode && ++f.seen >= f.from) {
            ++f.failed;
            errno = f.error;
            return -1;
        }
    }
    return __real_fsync(fd);
}

namespace vantrel::test {

TFailingFolderFlush::TFailingFolderFlush(const std::string& folder, int error, int from) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) throw std::runtime_error("no folder " + folder);
    TFault& f = Fault();
    std::lock_guard hold(f.lock);
    f.armed = true;
    f.device = st.st_dev;
    f.inode = st.st_ino;
    f.error = error;
    f.from = from;
    f.seen = f.failed = 0;
}

TFailingFolderFlush::~TFailingFolderFlush() {
    TFault& f = Fault();
    std::lock_guard hold(f.lock);
    f.armed = false;
}

int TFailingFolderFlush::Failed() const {
    TFault& f = Fault();
    std::lock_guard hold(f.lock);
    return f.failed;
}

}  // namespace vantrel::test
#endif
