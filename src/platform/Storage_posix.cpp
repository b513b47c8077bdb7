/*
 * Judges whether overwriting a file in place may leave older copies of its data behind on POSIX
 * systems. OverwriteConcernOf climbs from the path to the nearest entry that exists and records
 * its device number. On Linux it then matches statfs's type against a table of known file systems.
 * Otherwise it follows the device number through sysfs to a block device and reads whether that
 * device's queue rotates. FirstLineOf reads the sysfs files and Parent climbs paths.
 */
#include "platform/Storage.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#if defined(__linux__)
#include <sys/vfs.h>
#endif

#include <cstdlib>
#include <fstream>

namespace vantrel {

namespace {

std::string FirstLineOf(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// Trailing slashes go first, so "a/b/" climbs to "a". A name without a slash climbs to ".", and
// "/x" climbs to "/". Both "/" and "." map to themselves, which is how the caller knows it can
// climb no further.
std::string Parent(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    const auto slash = p.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : p.substr(0, slash);
}

#if defined(__linux__)
// Magic numbers of statfs's f_type (linux/magic.h and the file systems' own sources).
struct TKnownFileSystem {
    unsigned long magic;
    const char* name;
    TOverwriteConcernKind kind;
};
constexpr TKnownFileSystem kFileSystems[] = {
    {0x9123683EUL, "btrfs", TOverwriteConcernKind::CopyOnWrite},
    {0x2FC12FC1UL, "zfs", TOverwriteConcernKind::CopyOnWrite},
    {0xCA451A4EUL, "bcachefs", TOverwriteConcernKind::CopyOnWrite},
    {0xF2F52010UL, "f2fs", TOverwriteConcernKind::CopyOnWrite},
    {0x3434UL, "nilfs2", TOverwriteConcernKind::CopyOnWrite},
    {0x01021994UL, "tmpfs", TOverwriteConcernKind::Memory},
    {0x858458F6UL, "ramfs", TOverwriteConcernKind::Memory},
    {0x794C7630UL, "overlay", TOverwriteConcernKind::Layered},
};
#endif

}  // namespace

TOverwriteConcern OverwriteConcernOf(const std::string& path, const std::string& sysRoot) {
    std::string p = path.empty() ? std::string(".") : path;
    struct stat st {};
    // Each failed stat climbs one level: "/no/such/file" tries "/no/such", then "/no", then "/".
    // When Parent gives back its own argument, nothing above exists either, and the result stays
    // None.
    while (::stat(p.c_str(), &st) != 0) {
        const std::string up = Parent(p);
        if (up == p) return {};
        p = up;
    }
    TOverwriteConcern concern;
    // The device number comes from stat, so a path judged by a folder above it gets that folder's
    // device.
    concern.where = std::uint64_t(st.st_dev);
#if defined(__linux__)
    struct statfs fs {};
    if (::statfs(p.c_str(), &fs) == 0) {
        for (const auto& known : kFileSystems) {
            // The first match wins. A type missing from the table falls through to the
            // block-device check below.
            if ((unsigned long)(fs.f_type) == known.magic) {
                concern.kind = known.kind;
                concern.name = known.name;
                return concern;
            }
        }
    }
#endif
    // A block device: its queue says whether it spins. A partition's queue is its disk's,
    // the folder above it; a device-mapper or md device has a queue of its own.
    const unsigned major = ::major(st.st_dev), minor = ::minor(st.st_dev);
    if (major == 0) return {};  // anonymous: network, FUSE and the like, nothing to read
    const std::string link = sysRoot + "/dev/block/" + std::to_string(major) + ":" + std::to_string(minor);
    char* real = ::realpath(link.c_str(), nullptr);
    if (!real) return {};
    const std::string device = real;
    std::free(real);
    std::string rotational = FirstLineOf(device + "/queue/rotational");
    // A missing or unreadable file reads as empty, and that sends the lookup to the folder above.
    // For a partition, that folder is its disk.
    if (rotational.empty()) rotational = FirstLineOf(Parent(device) + "/queue/rotational");
    // Only "0" counts as not rotational. "1", an empty read or any other text gives None.
    if (rotational != "0") return {};
    concern.kind = TOverwriteConcernKind::SolidState;
    // The name is the last part of the resolved sysfs path, for example "nvme0n1p2".
    concern.name = device.substr(device.find_last_of('/') + 1);
    return concern;
}

}  // namespace vantrel
