#include <windows.h>

#include <new>

#include "base/SecureMemory.h"

// As on the other systems, the few calls that secret memory needs live beside the allocator.
namespace vantrel {

std::size_t SystemPageSize() {
    SYSTEM_INFO info{};
    ::GetSystemInfo(&info);
    return info.dwPageSize ? std::size_t(info.dwPageSize) : std::size_t(4096);
}

void* MapSecretPages(std::size_t length) {
    void* block = ::VirtualAlloc(nullptr, length, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!block) throw std::bad_alloc();
    // Locked pages stay out of the page file. Beyond the working-set minimum this fails; the
    // block is then only unlocked, which is still better than refusing to hold the password.
    (void)::VirtualLock(block, length);
    return block;
}

void UnmapSecretPages(void* block, std::size_t length) noexcept {
    ::VirtualUnlock(block, length);
    ::VirtualFree(block, 0, MEM_RELEASE);
}

}  // namespace vantrel
