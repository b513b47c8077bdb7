#include <windows.h>

#include <new>

#include "base/SecureMemory.h"

// As on the other systems, the few calls that secret memory needs live beside the allocator.
namespace vantrel {

namespace {

std::size_t PagesFor(std::size_t size) {
    static const std::size_t page = [] {
        SYSTEM_INFO info{};
        ::GetSystemInfo(&info);
        return info.dwPageSize ? std::size_t(info.dwPageSize) : std::size_t(4096);
    }();
    if (size == 0) size = 1;
    if (size > std::size_t(-1) - page) throw std::bad_alloc();
    return (size + page - 1) / page * page;
}

}  // namespace

void* AllocateSecretMemory(std::size_t size) {
    const std::size_t length = PagesFor(size);
    void* block = ::VirtualAlloc(nullptr, length, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!block) throw std::bad_alloc();
    // Locked pages stay out of the page file. Beyond the working-set minimum this fails; the
    // block is then only unlocked, which is still better than refusing to hold the password.
    (void)::VirtualLock(block, length);
    return block;
}

void FreeSecretMemory(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t length = PagesFor(size);
    SecureZero(block, length);
    ::VirtualUnlock(block, length);
    ::VirtualFree(block, 0, MEM_RELEASE);
}

}  // namespace vantrel
