#include <sys/mman.h>
#include <unistd.h>

#include <new>

#include "base/SecureMemory.h"

// The platform layer sits above base, so the few system calls that secret memory needs live
// here, beside the allocator that uses them.
namespace vantrel {

std::size_t SystemPageSize() {
    const long size = ::sysconf(_SC_PAGESIZE);
    return size > 0 ? std::size_t(size) : std::size_t(4096);
}

void* MapSecretPages(std::size_t length) {
    void* block = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
#if defined(MADV_DONTDUMP)
    ::madvise(block, length, MADV_DONTDUMP);
#endif
    // Beyond RLIMIT_MEMLOCK (often 8 MiB) this fails; the block is then only unlocked, which
    // is still better than refusing to hold the password at all.
    (void)::mlock(block, length);
    return block;
}

void UnmapSecretPages(void* block, std::size_t length) noexcept {
    ::munmap(block, length);  // also unlocks
}

}  // namespace vantrel
