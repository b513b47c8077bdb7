#include <sys/mman.h>
#include <unistd.h>

#include <new>

#include "base/SecureMemory.h"

// The platform layer sits above base, so the few system calls that secret memory needs live
// here, beside the allocator that uses them.
namespace vantrel {

namespace {

std::size_t PageSize() {
    static const std::size_t size = [] {
        const long s = ::sysconf(_SC_PAGESIZE);
        return s > 0 ? std::size_t(s) : std::size_t(4096);
    }();
    return size;
}

// Whole pages: madvise and mlock work on pages, and a page shared with other heap data would
// drag that data along (or leave the secret's neighbours in the core).
std::size_t PagesFor(std::size_t size) {
    const std::size_t page = PageSize();
    if (size == 0) size = 1;
    if (size > std::size_t(-1) - page) throw std::bad_alloc();
    return (size + page - 1) / page * page;
}

}  // namespace

void* AllocateSecretMemory(std::size_t size) {
    const std::size_t length = PagesFor(size);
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

void FreeSecretMemory(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t length = PagesFor(size);
    SecureZero(block, length);
    ::munmap(block, length);  // also unlocks
}

}  // namespace vantrel
