#include <windows.h>
// <windows.h> names its ANSI and wide pairs by macros; ours is the function of that name.
#undef GetDriveType

#include "platform/Drives.h"
#include "platform/WinText.h"

namespace vantrel {

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// "C:", "C:\" or "C:/" (any letter case).
bool IsDriveText(const std::string& path) {
    if (path.size() < 2 || path.size() > 3 || !IsLetter(path[0]) || path[1] != ':') return false;
    return path.size() == 2 || path[2] == '\\' || path[2] == '/';
}

}  // namespace

std::vector<std::string> GetLogicalDrives() {
    std::vector<std::string> drives;
    const DWORD mask = ::GetLogicalDrives();
    for (int i = 0; i < 26; ++i)
        if (mask & (DWORD(1) << i)) drives.push_back(std::string(1, char('A' + i)) + ":");
    return drives;
}

TDriveType GetDriveType(const std::string& drive) {
    if (!IsDriveText(drive)) return TDriveType::Unknown;
    switch (::GetDriveTypeW(WideName(DriveRootPath(drive)).c_str())) {
        case DRIVE_REMOVABLE: return TDriveType::Removable;
        case DRIVE_FIXED: return TDriveType::Fixed;
        case DRIVE_REMOTE: return TDriveType::Remote;
        case DRIVE_CDROM: return TDriveType::CDRom;
        case DRIVE_RAMDISK: return TDriveType::RamDisk;
        default: return TDriveType::Unknown;  // DRIVE_UNKNOWN, DRIVE_NO_ROOT_DIR
    }
}

bool IsDriveReady(const std::string& drive) {
    if (!IsDriveText(drive)) return false;
    // Per thread, so a worker asking at the same time keeps its own mode.
    DWORD old = 0;
    const bool changed = ::SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &old) != FALSE;
    ULARGE_INTEGER total{};
    const bool ready = ::GetDiskFreeSpaceExW(WideName(DriveRootPath(drive)).c_str(), nullptr, &total, nullptr) != FALSE;
    if (changed) ::SetThreadErrorMode(old, nullptr);
    return ready;
}

bool IsDriveRoot(const std::string& path) { return IsDriveText(path); }

std::string DriveRootPath(const std::string& drive) {
    if (!IsDriveText(drive)) return drive.empty() || drive.back() == '\\' ? drive : drive + "\\";
    return std::string(1, Upper(drive[0])) + ":\\";
}

void BroadcastSettingChange() {
    // A window that hangs must not hold the caller: each window gets a few seconds.
    ::SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, 0, SMTO_ABORTIFHUNG | SMTO_NORMAL, 5000, nullptr);
}

}  // namespace vantrel
