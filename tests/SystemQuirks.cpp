/*
 * Hides a difference between Wine and Windows. UnderWine looks once for an ntdll export Wine
 * provides, and AttributesOf drops the archive bit from files there, so tests compare only what
 * was set.
 */
#include "SystemQuirks.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include "platform/FileAttributes.h"

namespace vantrel::test {

bool UnderWine() {
#ifdef _WIN32
    static const bool wine = ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
#else
    return false;
#endif
}

std::uint32_t AttributesOf(const std::string& path) {
    std::uint32_t attributes = GetFileAttributesOf(path);
    if (UnderWine() && attributes != kInvalidFileAttributes && !(attributes & kFileAttributeDirectory)) {
        attributes &= ~kFileAttributeArchive;
        if (attributes == 0) attributes = kFileAttributeNormal;
    }
    return attributes;
}

}  // namespace vantrel::test
