#include "base/SecureMemory.h"

namespace vantrel {

void SecureFill(void* data, std::size_t size, std::uint8_t value) {
    volatile auto* p = static_cast<volatile std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i) p[i] = value;
}

namespace {

// Whole pages: the system locks pages and leaves them out of core files only whole, and a page
// shared with other heap data would drag that data along (or leave the secret's neighbours in
// the core).
std::size_t PagesFor(std::size_t size) {
    static const std::size_t page = SystemPageSize();
    if (size == 0) size = 1;
    if (size > std::size_t(-1) - page) throw std::bad_alloc();
    return (size + page - 1) / page * page;
}

#ifndef _WIN32
// Single pages given back, wiped, still locked and out of core files: a run of many files
// takes and returns a few small secrets (keys, digests) for every file, and mapping and
// locking a page for each costs more system calls than the file's own work. Each thread keeps
// its own few, unmapped when it ends. Not on Windows: MinGW runs a thread's thread-local
// destructors after its storage is gone, and the cache crashed there as a thread ended.
class TSparePages {
public:
    ~TSparePages() {
        for (std::size_t i = 0; i < count_; ++i) UnmapSecretPages(pages_[i], PagesFor(1));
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
#endif

}  // namespace

void* AllocateSecretMemory(std::size_t size) {
    const std::size_t length = PagesFor(size);
#ifndef _WIN32
    if (length == PagesFor(1))
        if (void* spare = t_sparePages.Take()) return spare;
#endif
    return MapSecretPages(length);
}

void FreeSecretMemory(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t length = PagesFor(size);
    SecureZero(block, length);
#ifndef _WIN32
    if (length == PagesFor(1) && t_sparePages.Keep(block)) return;
#endif
    UnmapSecretPages(block, length);
}

}  // namespace vantrel
