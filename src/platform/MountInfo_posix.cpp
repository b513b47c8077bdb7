/*
 * Turns the text of /proc/self/mountinfo into mount entries, picks the drive-like ones among them,
 * and tells what kind of drive each is. ReadMountTable reads the whole file and hands it to
 * ParseMountInfo. SelectDrives takes such a list and keeps "/" plus the device-backed or network
 * mounts under the media folders. DriveTypeOf then judges one entry by its file system type, its
 * device node and the block folder under sysRoot.
 */
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/MountInfo_posix.h"

namespace vantrel {

namespace {

// Turns each backslash followed by three octal digits into the byte they name, so "a\040b" gives
// 0<<6 | 4<<3 | 0 = 32, a blank, and "a b". A backslash without three octal digits after it is
// copied as it stands.
std::string Unescape(std::string_view field) {
    const auto isOct = [](char c) { return c >= '0' && c <= '7'; };
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && isOct(field[i + 1]) && isOct(field[i + 2]) &&
            isOct(field[i + 3])) {
            out += char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// Splits at blanks: runs of blanks count as one, and leading or trailing blanks make no empty
// field. The views point into line, so they are only valid while its text lives.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

// substr clamps to the size of s, so a prefix longer than s compares unequal instead of throwing.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool IsNetworkFileSystem(std::string_view type) {
    static constexpr std::array<std::string_view, 13> kTypes = {
        "nfs",  "nfs4",      "cifs",       "smb3",           "smbfs", "ncpfs",      "afs",
        "ceph", "glusterfs", "fuse.sshfs", "fuse.glusterfs", "davfs", "fuse.rclone"};
    return std::find(kTypes.begin(), kTypes.end(), type) != kTypes.end();
}

// A nonzero major number, or a source naming a node under /dev/, counts as a real device.
bool IsBlockBacked(const TMountEntry& m) { return m.major != 0 || StartsWith(m.source, "/dev/"); }

// Rank of a mount point among the drive groups, or -1 when it is in none.
int GroupOf(const std::string& path) {
    static constexpr std::array<std::string_view, 3> kParents = {"/media", "/run/media", "/mnt"};
    // "/" is group 0, which makes the root sort ahead of every other group.
    if (path == "/") return 0;
    for (std::size_t g = 0; g < kParents.size(); ++g) {
        const auto parent = kParents[g];
        // Checking the character after the parent keeps "/mntx" out of "/mnt"; "/run/media/u/disk"
        // matches the second parent and gets group 2.
        if (path == parent || (StartsWith(path, parent) && path.size() > parent.size() && path[parent.size()] == '/'))
            return int(g) + 1;
    }
    return -1;
}

// A missing or unreadable file gives an empty text, which never equals "1".
std::string ReadFirstLine(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace

// When the file cannot be read, the copied text is empty and so is the list.
std::vector<TMountEntry> ReadMountTable() {
    std::ifstream in("/proc/self/mountinfo");
    std::ostringstream text;
    text << in.rdbuf();
    return ParseMountInfo(text.str());
}

std::vector<TMountEntry> ParseMountInfo(std::string_view text) {
    std::vector<TMountEntry> mounts;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const auto fields = Fields(text.substr(start, end - start));
        // Stepping past the newline puts start beyond the size after a last line without one,
        // which ends the loop.
        start = end + 1;
        // id parent major:minor root mount-point options [optional...] - type source super
        const auto dash = std::find(fields.begin(), fields.end(), std::string_view("-"));
        // Six fields must precede the lone "-" (id up to options) and two must follow it (type and
        // source); any other line is skipped.
        if (fields.size() < 5 || dash == fields.end() || dash - fields.begin() < 6 || fields.end() - dash < 3) continue;
        TMountEntry m;
        const std::string_view dev = fields[2];
        const auto colon = dev.find(':');
        if (colon == std::string_view::npos) continue;
        // strtoul stops at the first non-digit and gives 0 for text that has no digits.
        m.major = unsigned(std::strtoul(std::string(dev.substr(0, colon)).c_str(), nullptr, 10));
        m.minor = unsigned(std::strtoul(std::string(dev.substr(colon + 1)).c_str(), nullptr, 10));
        // Field 3, the root within the file system, is not kept.
        m.mountPoint = Unescape(fields[4]);
        m.fsType = std::string(dash[1]);
        m.source = Unescape(dash[2]);
        mounts.push_back(std::move(m));
    }
    return mounts;
}

std::vector<TMountEntry> SelectDrives(const std::vector<TMountEntry>& mounts) {
    std::vector<TMountEntry> drives;
    // This placeholder for "/", with an empty type and device 0, guarantees the root a place even
    // when no line names "/"; a real "/" line overwrites it through the search below.
    TMountEntry root;
    root.mountPoint = "/";
    drives.push_back(root);
    for (const auto& m : mounts) {
        const int group = GroupOf(m.mountPoint);
        if (group < 0) continue;
        // "/" is kept whatever it is; under the media folders, tmpfs and other mounts with no
        // device or network behind them are dropped.
        if (group > 0 && !IsBlockBacked(m) && !IsNetworkFileSystem(m.fsType)) continue;
        // When two lines share a mount point, the later one replaces the earlier in place.
        auto same =
            std::find_if(drives.begin(), drives.end(), [&](const auto& d) { return d.mountPoint == m.mountPoint; });
        if (same != drives.end())
            *same = m;
        else
            drives.push_back(m);
    }
    // Sorting starts after the first element so "/" stays first; within a group the paths go in
    // byte order.
    std::stable_sort(drives.begin() + 1, drives.end(), [](const auto& a, const auto& b) {
        const int ga = GroupOf(a.mountPoint), gb = GroupOf(b.mountPoint);
        return ga != gb ? ga < gb : a.mountPoint < b.mountPoint;
    });
    return drives;
}

TDriveType DriveTypeOf(const TMountEntry& mount, const std::string& sysRoot) {
    if (mount.fsType == "iso9660" || mount.fsType == "udf") return TDriveType::CDRom;
    if (IsNetworkFileSystem(mount.fsType)) return TDriveType::Remote;
    unsigned major = mount.major, minor = mount.minor;
    // fuseblk and btrfs report anonymous numbers; the device node knows the disk.
    struct stat st {};
    // Only a source that is a block device node overrides the numbers from mountinfo.
    if (StartsWith(mount.source, "/dev/") && ::stat(mount.source.c_str(), &st) == 0 && S_ISBLK(st.st_mode)) {
        major = ::major(st.st_rdev);
        minor = ::minor(st.st_rdev);
    }
    if (major != 0) {
        // Under sysfs, /dev/block/major:minor is a link to the device's folder, and realpath
        // resolves it.
        const std::string link = sysRoot + "/dev/block/" + std::to_string(major) + ":" + std::to_string(minor);
        if (char* real = ::realpath(link.c_str(), nullptr)) {
            std::string dir = real;
            std::free(real);
            // A partition's flag lives on its disk, the folder above it.
            struct stat ps {};
            // A partition's folder holds a "partition" file; cutting the last path step, as from
            // .../block/sda/sda1 to .../block/sda, reaches the disk.
            if (::stat((dir + "/partition").c_str(), &ps) == 0) dir = dir.substr(0, dir.find_last_of('/'));
            if (ReadFirstLine(dir + "/removable") == "1") return TDriveType::Removable;
        }
    }
    return TDriveType::Fixed;
}

}  // namespace vantrel
