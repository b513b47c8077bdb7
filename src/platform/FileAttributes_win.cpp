/*
 * Maps the attribute calls directly onto the Win32 file attribute API. Each path is trimmed by
 * AttributePath and widened before it reaches GetFileAttributesW or SetFileAttributesW, and
 * failures come back as GetLastError codes. HiddenSystemNames enumerates a folder with
 * FindFirstFileExW and keeps only entries that carry both the hidden and the system bit.
 */
#include <windows.h>

#include "platform/FileAttributes.h"
#include "platform/SysError.h"
#include "platform/WinText.h"

namespace vantrel {

namespace {

// Without the separators it ends with, except after a drive ("C:\"), where the root needs it.
std::wstring AttributePath(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && (p.back() == '\\' || p.back() == '/') && !(p.size() == 3 && p[1] == ':')) p.pop_back();
    return WideName(p);
}

}  // namespace

std::uint32_t GetFileAttributesOf(const std::string& path, int* error) {
    const DWORD attrs = ::GetFileAttributesW(AttributePath(path).c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES) {
        if (error) *error = int(::GetLastError());
        return kInvalidFileAttributes;
    }
    if (error) *error = 0;
    // A zero from the system is reported as kFileAttributeNormal, so an existing path never yields
    // 0.
    return attrs == 0 ? kFileAttributeNormal : std::uint32_t(attrs);
}

int SetFileAttributesOf(const std::string& path, std::uint32_t attributes) {
    // The call cannot change the directory bit, so it is masked out: Directory|Hidden (0x12)
    // becomes 0x02, and an empty result is sent as FILE_ATTRIBUTE_NORMAL.
    const DWORD wanted = attributes & ~DWORD(FILE_ATTRIBUTE_DIRECTORY);
    if (!::SetFileAttributesW(AttributePath(path).c_str(), wanted == 0 ? FILE_ATTRIBUTE_NORMAL : wanted))
        return int(::GetLastError());
    return 0;
}

bool IsMissingPathError(int error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

std::string AttributeErrorText(int error) { return SysErrorText(error); }

std::vector<std::string> HiddenSystemNames(const std::string& folder) {
    std::vector<std::string> names;
    std::string pattern = folder;
    // A separator is added only when one is missing; an empty folder gives the pattern "*", which
    // lists the current directory.
    if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/') pattern += '\\';
    pattern += '*';
    WIN32_FIND_DATAW found{};
    const HANDLE find = ::FindFirstFileExW(WideName(pattern).c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                           nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) return names;
    constexpr DWORD both = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    do {
        // Both bits must be set; an entry with only one of them is skipped.
        if ((found.dwFileAttributes & both) == both) names.push_back(Utf8Name(found.cFileName));
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return names;
}

}  // namespace vantrel
