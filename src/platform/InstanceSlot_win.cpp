#include <windows.h>

#include "platform/InstanceSlot.h"
#include "platform/WinText.h"

namespace vantrel {

TInstanceSlot::TInstanceSlot(const std::string& folder, const std::string& stem, int limit) {
    for (int n = 0; n < limit; ++n) {
        const std::wstring path = WideName(folder + stem + "-" + std::to_string(n) + ".lock");
        // Opened without sharing, the file is the lock: a second open fails with a sharing
        // violation until this handle is closed, which the system does when the process ends
        // however it ends. Not inherited by the programs this one starts.
        const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            lock_ = reinterpret_cast<std::intptr_t>(file);
            index_ = n;
            return;
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION) return;
    }
}

TInstanceSlot::~TInstanceSlot() {
    if (lock_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(lock_));
}

}  // namespace vantrel
