/*
 * Implements the registry calls on the Windows registry through the W API. Root names map to
 * predefined handles through kRoots, and key paths are trimmed and widened. TKey closes each
 * opened handle when it leaves scope. Reads fetch raw data through ReadValue and check its type
 * and size, writes open or create the key and set the value, and RedirectRegistryRoots points the
 * three roots at keys below HKEY_CURRENT_USER for the whole process.
 */
#include <windows.h>

#include <array>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/Registry.h"
#include "platform/WinText.h"

namespace vantrel {

namespace {

std::mutex fileNameLock;
// Kept only for RegistryFile; no registry call here reads it.
std::string registryFile;

struct TRoot {
    std::string_view name;
    HKEY key;
};

const std::array<TRoot, 3> kRoots = {{{"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
                                      {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
                                      {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE}}};

// Folds ASCII letters only, to upper case.
bool SameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

// Null for a root the program never names.
HKEY RootKey(std::string_view root) {
    // Returns null for any name outside kRoots, and OpenKey and WriteValue treat that as failure.
    for (const TRoot& r : kRoots)
        if (SameNoCase(r.name, root)) return r.key;
    return nullptr;
}

// Trims backslashes so "\Software\X\" and "Software\X" name the same key; an empty result names
// the root itself.
std::wstring KeyPath(std::string_view key) {
    while (!key.empty() && key.front() == '\\') key.remove_prefix(1);
    while (!key.empty() && key.back() == '\\') key.remove_suffix(1);
    return WideName(key);
}

// A key handle closed when it goes out of scope.
class TKey {
public:
    TKey() = default;
    // Copying is deleted so each handle is closed exactly once.
    TKey(const TKey&) = delete;
    TKey& operator=(const TKey&) = delete;
    ~TKey() {
        if (key_) ::RegCloseKey(key_);
    }
    // Gives the API the address to store a newly opened handle in.
    HKEY* Out() { return &key_; }
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

bool OpenKey(std::string_view root, std::string_view key, REGSAM access, TKey& out) {
    const HKEY base = RootKey(root);
    // The null check short-circuits, so the API never receives a null base key.
    return base && ::RegOpenKeyExW(base, KeyPath(key).c_str(), 0, access, out.Out()) == ERROR_SUCCESS;
}

// A key that cannot be opened or created is found out by the first value written to it, as
// the message says: the value's data could not be set.
void WriteValue(std::string_view root, std::string_view key, std::string_view name, DWORD type, const void* data,
                DWORD size) {
    const HKEY base = RootKey(root);
    TKey k;
    // RegCreateKeyExW opens the key when it exists and otherwise creates it with any missing
    // parents.
    const bool opened = base && ::RegCreateKeyExW(base, KeyPath(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                  KEY_WRITE, nullptr, k.Out(), nullptr) == ERROR_SUCCESS;
    if (!opened || ::RegSetValueExW(k.Get(), WideName(name).c_str(), 0, type, static_cast<const BYTE*>(data), size) !=
                       ERROR_SUCCESS)
        throw ERegistryError("Failed to set data for '" + std::string(name) + "'");
}

// The raw data and type of a value; false when the key or the value is not there.
bool ReadValue(std::string_view root, std::string_view key, std::string_view name, DWORD& type,
               std::vector<BYTE>& data) {
    TKey k;
    if (!OpenKey(root, key, KEY_QUERY_VALUE, k)) return false;
    const std::wstring wideName = WideName(name);
    // Starts at 256 bytes. On ERROR_MORE_DATA the call has stored the needed size in size, so the
    // next pass resizes to it; on success size holds the bytes written and the vector shrinks to
    // them.
    for (DWORD size = 256;;) {
        data.resize(size);
        const LONG r = ::RegQueryValueExW(k.Get(), wideName.c_str(), nullptr, &type, data.data(), &size);
        if (r == ERROR_SUCCESS) {
            data.resize(size);
            return true;
        }
        if (r != ERROR_MORE_DATA) return false;
    }
}

}  // namespace

void SetRegistryFile(const std::string& file) {
    std::lock_guard lock(fileNameLock);
    registryFile = file;
}

std::string RegistryFile() {
    std::lock_guard lock(fileNameLock);
    return registryFile;
}

void RedirectRegistryRoots(std::string_view key) {
    // Undone first, so that the new keys are made below the user's own hive and not below an
    // earlier redirection.
    for (const TRoot& r : kRoots) ::RegOverridePredefKey(r.key, nullptr);
    if (key.empty()) return;
    // All three keys are created before any override, so a failure throws while the roots are
    // still served from the registry itself.
    std::array<HKEY, kRoots.size()> targets{};
    for (std::size_t i = 0; i < kRoots.size(); ++i) {
        const std::wstring path = KeyPath(key) + L"\\" + WideName(kRoots[i].name);
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &targets[i], nullptr) != ERROR_SUCCESS)
            throw ERegistryError("Failed to set data for '" + std::string(kRoots[i].name) + "'");
    }
    for (std::size_t i = 0; i < kRoots.size(); ++i) {
        ::RegOverridePredefKey(kRoots[i].key, targets[i]);
        ::RegCloseKey(targets[i]);  // the override holds its own reference
    }
}

std::optional<std::string> ReadRegistryString(std::string_view root, std::string_view key, std::string_view name) {
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!ReadValue(root, key, name, type, data) || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
    // An odd trailing byte is dropped by the division.
    std::wstring_view text(reinterpret_cast<const wchar_t*>(data.data()), data.size() / sizeof(wchar_t));
    // Stored with its terminating null, or without one by a careless writer.
    while (!text.empty() && text.back() == L'\0') text.remove_suffix(1);
    return Utf8Name(text);
}

std::optional<std::uint32_t> ReadRegistryDword(std::string_view root, std::string_view key, std::string_view name) {
    DWORD type = 0;
    std::vector<BYTE> data;
    // Anything but exactly four bytes of REG_DWORD reads as absent.
    if (!ReadValue(root, key, name, type, data) || type != REG_DWORD || data.size() != sizeof(DWORD))
        return std::nullopt;
    DWORD value = 0;
    std::memcpy(&value, data.data(), sizeof value);
    return value;
}

void WriteRegistryString(std::string_view root, std::string_view key, std::string_view name, std::string_view value) {
    const std::wstring wide = WideName(value);
    // An empty conversion of a non-empty value is taken as a failed conversion.
    if (wide.empty() && !value.empty()) throw ERegistryError("Failed to set data for '" + std::string(name) + "'");
    // The +1 counts the null terminator that c_str provides.
    WriteValue(root, key, name, REG_SZ, wide.c_str(), DWORD((wide.size() + 1) * sizeof(wchar_t)));
}

void WriteRegistryDword(std::string_view root, std::string_view key, std::string_view name, std::uint32_t value) {
    const DWORD data = value;
    WriteValue(root, key, name, REG_DWORD, &data, sizeof data);
}

bool DeleteRegistryValue(std::string_view root, std::string_view key, std::string_view name) {
    TKey k;
    if (!OpenKey(root, key, KEY_SET_VALUE, k)) return false;
    const LONG r = ::RegDeleteValueW(k.Get(), WideName(name).c_str());
    // A value that is already gone counts as nothing deleted, not as an error.
    if (r == ERROR_FILE_NOT_FOUND) return false;
    if (r != ERROR_SUCCESS) throw ERegistryError("Failed to delete the value '" + std::string(name) + "'");
    return true;
}

bool DeleteRegistryKey(std::string_view root, std::string_view key) {
    const std::wstring path = KeyPath(key);
    // The root itself is never deleted, nor emptied.
    if (path.empty()) return false;
    {
        TKey k;
        // The key is opened and closed first, so a missing key or an unknown root returns false
        // before RootKey could hand RegDeleteTreeW a null base.
        if (!OpenKey(root, key, KEY_READ, k)) return false;
    }
    const LONG r = ::RegDeleteTreeW(RootKey(root), path.c_str());
    if (r == ERROR_FILE_NOT_FOUND) return false;
    if (r != ERROR_SUCCESS) throw ERegistryError("Failed to delete the key '" + std::string(key) + "'");
    return true;
}

}  // namespace vantrel
