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

}  // namespace

void* AllocateSecretMemory(std::size_t size) { return MapSecretPages(PagesFor(size)); }

void FreeSecretMemory(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t length = PagesFor(size);
    SecureZero(block, length);
    UnmapSecretPages(block, length);
}

}  // namespace vantrel
