#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/DriveType.h"

namespace vantrel {

// What the POSIX drives are made of: the mounts of /proc/self/mountinfo.

// One line of /proc/self/mountinfo.
struct TMountEntry {
    std::string mountPoint;  // octal escapes (\040 and the like) undone
    std::string fsType;
    std::string source;
    unsigned major = 0;
    unsigned minor = 0;
};

// The mounts of this process, from /proc/self/mountinfo.
std::vector<TMountEntry> ReadMountTable();
// Reads the text of a mountinfo file; malformed lines are skipped.
std::vector<TMountEntry> ParseMountInfo(std::string_view text);
// The drives among the mounts, in order: "/" (always, mounted or not), then those under
// /media, /run/media and /mnt, each group in path order; a mount point mounted over twice
// counts once, as its latest mount.
std::vector<TMountEntry> SelectDrives(const std::vector<TMountEntry>& mounts);
// CD-ROM for iso9660 and udf, remote for network file systems, removable when the disk's
// "removable" flag under sysRoot (/sys) is 1, fixed otherwise.
TDriveType DriveTypeOf(const TMountEntry& mount, const std::string& sysRoot = "/sys");

}  // namespace vantrel
