#include "platform/InstanceSlot.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vantrel {

TInstanceSlot::TInstanceSlot(const std::string& folder, const std::string& stem, int limit) {
    for (int n = 0; n < limit; ++n) {
        const std::string path = folder + stem + "-" + std::to_string(n) + ".lock";
        // Not inherited by the programs this one starts: the place is this process's only.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        if (fd < 0) return;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            lock_ = fd;
            index_ = n;
            return;
        }
        ::close(fd);
    }
}

TInstanceSlot::~TInstanceSlot() {
    if (lock_ >= 0) ::close(int(lock_));
}

}  // namespace vantrel
