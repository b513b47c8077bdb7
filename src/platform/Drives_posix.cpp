/*
 * Answers drive questions from the mount table, read afresh and filtered by SelectDrives on every
 * call, so results follow mounts and unmounts. Paths are compared with trailing separators
 * removed, and a drive counts as ready when statvfs succeeds on its root path.
 */
#include <sys/statvfs.h>

#include <algorithm>

#include "platform/Drives.h"
#include "platform/Folders.h"
#include "platform/MountInfo_posix.h"

namespace vantrel {

namespace {

std::vector<TMountEntry> CurrentDrives() { return SelectDrives(ReadMountTable()); }

}  // namespace

std::vector<std::string> GetLogicalDrives() {
    std::vector<std::string> names;
    for (const auto& d : CurrentDrives()) names.push_back(d.mountPoint);
    return names;
}

TDriveType GetDriveType(const std::string& drive) {
    // Lets "/media/ann/USB/" match the mount point "/media/ann/USB".
    const std::string path = WithoutTrailingSeparators(drive);
    for (const auto& d : CurrentDrives())
        if (d.mountPoint == path) return DriveTypeOf(d);
    return TDriveType::Unknown;
}

bool IsDriveReady(const std::string& drive) {
    struct statvfs sv {};
    return ::statvfs(DriveRootPath(drive).c_str(), &sv) == 0;
}

bool IsDriveRoot(const std::string& path) {
    // An empty path is no root, and the mount table is not read for it.
    if (path.empty()) return false;
    const std::string p = WithoutTrailingSeparators(path);
    const auto drives = CurrentDrives();
    return std::any_of(drives.begin(), drives.end(), [&](const auto& d) { return d.mountPoint == p; });
}

std::string DriveRootPath(const std::string& drive) { return WithTrailingSeparator(drive); }

void BroadcastSettingChange() {}

}  // namespace vantrel
