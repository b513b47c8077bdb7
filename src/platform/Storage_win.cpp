#include "platform/Storage.h"

#include <windows.h>
#include <winioctl.h>

#include "platform/WinText.h"

namespace vantrel {

namespace {

std::wstring Parent(std::wstring path) {
    while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    const auto slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return L".";
    return path.substr(0, slash + 1);
}

// Whether the volume's disk has no seek penalty (a solid-state disk). Asking needs no access
// to the disk's contents; a system or a driver that cannot tell says nothing.
bool HasNoSeekPenalty(const std::wstring& volumeRoot) {
    std::wstring device = volumeRoot;
    if (!device.empty() && device.back() == L'\\') device.pop_back();
    if (device.size() != 2 || device[1] != L':') return false;  // a drive letter; mounted folders stay unjudged
    const HANDLE h = ::CreateFileW((L"\\\\.\\" + device).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    STORAGE_PROPERTY_QUERY query{};
    query.PropertyId = StorageDeviceSeekPenaltyProperty;
    query.QueryType = PropertyStandardQuery;
    DEVICE_SEEK_PENALTY_DESCRIPTOR penalty{};
    DWORD got = 0;
    const bool asked = ::DeviceIoControl(h, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, &penalty,
                                         sizeof penalty, &got, nullptr) != 0;
    ::CloseHandle(h);
    return asked && got >= sizeof penalty && !penalty.IncursSeekPenalty;
}

}  // namespace

// Windows has no sysfs; the disk is asked directly, so sysRoot has no use here.
TOverwriteConcern OverwriteConcernOf(const std::string& path, const std::string&) {
    std::wstring p = WideName(path.empty() ? std::string(".") : path);
    while (::GetFileAttributesW(p.c_str()) == INVALID_FILE_ATTRIBUTES) {
        const std::wstring up = Parent(p);
        if (up == p || p.empty()) return {};
        p = up;
    }
    wchar_t root[MAX_PATH + 1] = {};
    if (!::GetVolumePathNameW(p.c_str(), root, MAX_PATH)) return {};
    wchar_t fileSystem[MAX_PATH + 1] = {};
    DWORD serial = 0;
    if (!::GetVolumeInformationW(root, nullptr, 0, &serial, nullptr, nullptr, fileSystem, MAX_PATH)) return {};
    TOverwriteConcern concern;
    concern.where = serial;
    // ReFS writes changed blocks to new places (its integrity streams and block cloning).
    if (std::wstring_view(fileSystem) == L"ReFS") {
        concern.kind = TOverwriteConcernKind::CopyOnWrite;
        concern.name = "ReFS";
        return concern;
    }
    // A RAM disk announces itself only through its drive type.
    if (::GetDriveTypeW(root) == DRIVE_RAMDISK) {
        concern.kind = TOverwriteConcernKind::Memory;
        concern.name = Utf8Name(root);
        return concern;
    }
    if (!HasNoSeekPenalty(root)) return {};
    concern.kind = TOverwriteConcernKind::SolidState;
    concern.name = Utf8Name(root);
    return concern;
}

}  // namespace vantrel
