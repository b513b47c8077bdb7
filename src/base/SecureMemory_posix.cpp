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

// Single pages given back, wiped, still locked and out of core files: a run of many files
// takes and returns a few small secrets (keys, digests) for every file, and mapping and
// locking a page for each costs more system calls than the file's own work. Each thread keeps
// its own few, unmapped when it ends.
class TSparePages {
public:
    ~TSparePages() {
        for (std::size_t i = 0; i < count_; ++i) ::munmap(pages_[i], PageSize());
        count_ = 0;
        closed_ = true;  // secrets freed by later destructors of the thread are unmapped
    }
    void* Take() { return count_ ? pages_[--count_] : nullptr; }
    bool Keep(void* page) {
        if (closed_ || count_ == kMax) return false;
        pages_[count_++] = page;
        return true;
    }

private:
    static constexpr std::size_t kMax = 16;
    void* pages_[kMax] = {};
    std::size_t count_ = 0;
    bool closed_ = false;
};

thread_local TSparePages t_sparePages;

}  // namespace

void* AllocateSecretMemory(std::size_t size) {
    const std::size_t length = PagesFor(size);
    if (length == PageSize())
        if (void* spare = t_sparePages.Take()) return spare;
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
    if (length == PageSize() && t_sparePages.Keep(block)) return;
    ::munmap(block, length);  // also unlocks
}

}  // namespace vantrel
