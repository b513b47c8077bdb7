#include <windows.h>

#include <shlobj.h>
#include <shlwapi.h>

#include <cstdlib>

#include "platform/Folders.h"
#include "platform/WinText.h"

namespace vantrel {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// "C:\", "\" and "/" are roots: without their separator they would name something else.
bool IsRoot(const std::string& path) {
    if (path.size() == 1) return IsSeparator(path[0]);
    return path.size() == 3 && path[1] == ':' && IsSeparator(path[2]);
}

bool IsAbsolute(const std::string& path) {
    return (path.size() >= 3 && path[1] == ':' && IsSeparator(path[2])) ||
           (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]));
}

// The process's own environment, as SetEnvironmentVariableW changes it.
std::wstring Variable(const wchar_t* name) {
    std::wstring value(256, L'\0');
    for (;;) {
        const DWORD n = ::GetEnvironmentVariableW(name, value.data(), DWORD(value.size()));
        if (n == 0) return {};
        if (n < value.size()) return value.substr(0, n);
        value.resize(n);
    }
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::string ExecutablePath() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (n == 0) return {};
        // A full buffer means the name was cut short.
        if (n < buffer.size()) return Utf8Name(std::wstring_view(buffer.data(), n));
        buffer.resize(buffer.size() * 2);
    }
}

bool NameMatchesMask(const std::string& name, const std::string& mask) {
    const std::wstring wideName = WideName(name), wideMask = WideName(mask);
    // A mask with ";" would be a list to PathMatchSpecW; ours is one mask.
    if (wideName.empty() || wideMask.empty() || wideMask.find(L';') != std::wstring::npos) return false;
    return ::PathMatchSpecW(wideName.c_str(), wideMask.c_str()) != FALSE;
}

bool IsAbsolutePath(const std::string& path) { return IsAbsolute(path) || (!path.empty() && IsSeparator(path[0])); }

std::string WithTrailingSeparator(std::string folder) {
    if (folder.empty() || !IsSeparator(folder.back())) folder += '\\';
    return folder;
}

std::string WithoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && IsSeparator(path.back()) && !IsRoot(path)) path.pop_back();
    return path;
}

std::string RoamingDataRoot() {
    // Tests and portable set-ups give the roaming folder themselves.
    if (const std::wstring given = Variable(L"VANTREL_APPDATA"); !given.empty()) {
        const std::string root = Utf8Name(given);
        if (IsAbsolute(root)) return WithTrailingSeparator(root);
    }
    wchar_t path[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path)))
        return {};
    return WithTrailingSeparator(Utf8Name(path));
}

bool CreateFolderWithParents(const std::string& folder) {
    if (folder.empty()) return false;
    // Each prefix that ends before a separator, from the first below the root or share.
    std::size_t start = 0;
    if (folder.size() >= 2 && folder[1] == ':') {
        start = 2;
    } else if (folder.size() >= 2 && IsSeparator(folder[0]) && IsSeparator(folder[1])) {
        // \\server\share\: the share itself cannot be made.
        start = folder.find_first_of("\\/", 2);
        if (start != std::string::npos) start = folder.find_first_of("\\/", start + 1);
        if (start == std::string::npos) return IsFolder(WideName(folder));
    }
    for (std::size_t pos = start; pos <= folder.size();) {
        std::size_t next = folder.find_first_of("\\/", pos + 1);
        if (next == std::string::npos) next = folder.size();
        const std::wstring path = WideName(folder.substr(0, next));
        pos = next;
        if (next == folder.size()) ++pos;
        if (path.empty() || IsFolder(path)) continue;
        if (!::CreateDirectoryW(path.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) return false;
    }
    return IsFolder(WideName(folder));
}

}  // namespace vantrel
