#include "platform/FileLock.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/SysError.h"
#include "platform/WinText.h"

namespace vantrel {

namespace {

HANDLE H(TSystemHandle handle) { return reinterpret_cast<HANDLE>(handle); }

// A lock on the file's first byte, which every holder asks for: LockFileEx locks ranges, and
// one range all agree on is a lock of the whole file. Polls rather than blocks, so the wait
// has a bound. 0 or the system's code (WAIT_TIMEOUT when the time ran out).
DWORD LockWithin(HANDLE file, std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        OVERLAPPED at{};
        if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) return 0;
        const DWORD code = ::GetLastError();
        if (code != ERROR_LOCK_VIOLATION && code != ERROR_IO_PENDING) return code;
        if (std::chrono::steady_clock::now() >= until) return WAIT_TIMEOUT;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

TFileLock::TFileLock(const std::string& path, std::chrono::milliseconds timeout, bool inheritable) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE h = ::CreateFileW(
        WideName(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        inheritable ? &inherit : nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    DWORD code = h == INVALID_HANDLE_VALUE ? ::GetLastError() : 0;
    if (code == 0 && ::GetFileType(h) != FILE_TYPE_DISK) code = ERROR_INVALID_FUNCTION;
    if (code == 0) code = LockWithin(h, timeout);
    if (code != 0) {
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
        throw EFileError(
            "Cannot lock file " + path + ": " +
                (code == WAIT_TIMEOUT ? std::string("another process holds it") : FormatSysError(int(code))),
            int(code));
    }
    handle_ = reinterpret_cast<TSystemHandle>(h);
}

// A folder takes no byte locks, and a lock by share mode would also shut out the file managers
// that look into it. The lock is a semaphore of one named after the folder's identity, so any
// name for the folder finds it; the system drops it with the last handle, also when its
// holder is killed.
std::optional<TFileLock> TFileLock::OnFolder(const std::string& folder, std::chrono::milliseconds timeout, int* error) {
    const HANDLE dir = ::CreateFileW(WideName(folder).c_str(), FILE_READ_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    DWORD code = dir == INVALID_HANDLE_VALUE ? ::GetLastError() : 0;
    if (code == 0 && !::GetFileInformationByHandle(dir, &info)) code = ::GetLastError();
    if (dir != INVALID_HANDLE_VALUE) ::CloseHandle(dir);
    HANDLE lock = nullptr;
    if (code == 0) {
        wchar_t name[96];
        std::swprintf(name, 96, L"Local\\Vantrel.FolderLock.%08lx.%08lx%08lx", info.dwVolumeSerialNumber,
                      info.nFileIndexHigh, info.nFileIndexLow);
        lock = ::CreateSemaphoreW(nullptr, 1, 1, name);
        if (!lock) code = ::GetLastError();
    }
    if (code == 0) {
        const DWORD waited = ::WaitForSingleObject(lock, DWORD(timeout.count()));
        if (waited != WAIT_OBJECT_0) code = waited == WAIT_TIMEOUT ? WAIT_TIMEOUT : ::GetLastError();
    }
    if (code != 0) {
        if (lock) ::CloseHandle(lock);
        if (error) *error = int(code);
        return std::nullopt;
    }
    if (error) *error = 0;
    // Tagged in its lowest bit, which no handle has, so the destructor knows to release it.
    return TFileLock(reinterpret_cast<TSystemHandle>(lock) | 1);
}

TFileLock::~TFileLock() {
    if (handle_ == kNoHandle) return;
    if (handle_ & 1) {
        const HANDLE semaphore = H(handle_ & ~TSystemHandle(1));
        ::ReleaseSemaphore(semaphore, 1, nullptr);
        ::CloseHandle(semaphore);
    } else {
        ::CloseHandle(H(handle_));
    }
}

void CloseInheritedLock(TSystemHandle descriptor, const std::string& path) {
    const HANDLE held = H(descriptor);
    if (descriptor == kNoHandle || descriptor == 0 || ::GetFileType(held) != FILE_TYPE_DISK) return;
    const HANDLE named = ::CreateFileW(WideName(path).c_str(), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (named == INVALID_HANDLE_VALUE) return;
    BY_HANDLE_FILE_INFORMATION a{}, b{};
    const bool same = ::GetFileInformationByHandle(held, &a) && ::GetFileInformationByHandle(named, &b) &&
                      a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
                      a.nFileIndexLow == b.nFileIndexLow;
    ::CloseHandle(named);
    if (same) ::CloseHandle(held);
}

int RenamePath(const std::string& from, const std::string& to) {
    return ::MoveFileExW(WideName(from).c_str(), WideName(to).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : int(::GetLastError());
}

int CurrentProcessId() { return int(::GetCurrentProcessId()); }

// Through the C library's wide environment, which keeps the process's own in step, so a
// program started later and the library's getenv see the same values.
std::optional<std::string> EnvironmentValue(const std::string& name) {
    const wchar_t* value = ::_wgetenv(WideName(name).c_str());
    return value ? std::optional<std::string>(Utf8Name(value)) : std::nullopt;
}

void SetEnvironmentValue(const std::string& name, const std::string& value) {
    // An empty value would remove the variable; Windows has no empty ones through this call.
    ::_wputenv_s(WideName(name).c_str(), WideName(value).c_str());
}

void UnsetEnvironmentValue(const std::string& name) { ::_wputenv_s(WideName(name).c_str(), L""); }

}  // namespace vantrel
