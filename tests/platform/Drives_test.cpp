/*
 * Checks how drives are found, named and classified. On Windows the checks run against the drive
 * letters of the running system. Elsewhere a fixed mountinfo text goes through ParseMountInfo,
 * then SelectDrives, then DriveTypeOf against a small /sys tree built in a temporary folder. The
 * expected indices in those tests follow the order of the lines in kMountInfo, so editing that
 * text means re-deriving every index and list below. The last test touches only the root of the
 * running system, so it holds on any Linux machine.
 */
#include "platform/Drives.h"

#include <gtest/gtest.h>

#include <algorithm>

#ifdef _WIN32

namespace vantrel {
namespace {

TEST(DrivesTest, LettersOfThisSystem) {
    const auto drives = GetLogicalDrives();
    ASSERT_FALSE(drives.empty());
    // Drives are expected in sorted order, and each is a letter and colon with no separator, as
    // the "C:" search on the next line shows.
    EXPECT_TRUE(std::is_sorted(drives.begin(), drives.end()));
    EXPECT_NE(std::find(drives.begin(), drives.end(), "C:"), drives.end());
    EXPECT_EQ(GetDriveType("C:"), TDriveType::Fixed);
    EXPECT_TRUE(IsDriveReady("C:"));
    // Looks from Z down to D for a letter the system has not assigned. The loop stops at the first
    // miss because absent becomes non-zero, and the assertion after it fails the test if D to Z
    // are all taken.
    char absent = 0;
    for (char c = 'Z'; c >= 'D' && !absent; --c)
        if (std::find(drives.begin(), drives.end(), std::string(1, c) + ":") == drives.end()) absent = c;
    ASSERT_NE(absent, 0);
    // A letter with no drive behind it must read as Unknown and not ready, rather than failing in
    // some other way.
    EXPECT_EQ(GetDriveType(std::string(1, absent) + ":"), TDriveType::Unknown);
    EXPECT_FALSE(IsDriveReady(std::string(1, absent) + ":"));

    // Both slash kinds after the colon and a lower-case letter count as a root. A path below the
    // root, a share, a digit and two letters do not.
    for (const char* root : {"C:", "C:\\", "c:", "D:/"}) EXPECT_TRUE(IsDriveRoot(root)) << root;
    for (const char* other : {"", "C", "C:\\x", "\\\\server\\share", "1:", "CC:"})
        EXPECT_FALSE(IsDriveRoot(other)) << other;
    // The root path is upper-cased and ends in one backslash: "d:" gives "D:\", and "E:\" is left
    // as it is, not doubled.
    EXPECT_EQ(DriveRootPath("C:"), "C:\\");
    EXPECT_EQ(DriveRootPath("d:"), "D:\\");
    EXPECT_EQ(DriveRootPath("E:\\"), "E:\\");
    BroadcastSettingChange();  // returns without a display
}

}  // namespace
}  // namespace vantrel

#else

#include <unistd.h>

#include "platform/MountInfo_posix.h"

#include <filesystem>

#include "TestFolder.h"

namespace vantrel {
namespace {

// Lines follow the Linux mountinfo layout: ids, major:minor, root, mount point, options, optional
// tags, a lone "-", then file system type, source and super options. "\040" is mountinfo's octal
// escape for a space. The point at ids 30 and 36 is mounted twice, and /mediaextra shares only its
// first letters with /media. The last two lines lack fields or the "-", so they must be skipped.
const char* const kMountInfo =
    "22 1 252:0 / / rw,relatime shared:1 - ext4 /dev/vdz rw\n"
    "23 22 0:21 / /proc rw,nosuid - proc proc rw\n"
    "30 22 8:17 / /media/ann/USB\\040Stick rw,nosuid shared:5 master:2 - vfat /dev/sdz1 rw,uid=1000\n"
    "31 22 0:40 / /mnt/share rw - nfs4 server:/export rw\n"
    "32 22 11:0 / /run/media/bob/DVD ro - iso9660 /dev/sr9 ro\n"
    "33 22 0:41 / /mnt/scratch rw - tmpfs tmpfs rw\n"
    "34 22 0:42 /@home /media/ann/Btr rw - btrfs /dev/sdz2 rw\n"
    "35 22 8:33 / /home rw - ext4 /dev/sdz3 rw\n"
    "36 22 8:18 / /media/ann/USB\\040Stick rw - vfat /dev/sdz1 rw\n"
    "37 22 8:49 / /mediaextra rw - ext4 /dev/sdz4 rw\n"
    "not a mount line\n"
    "38 22 8:50 / /mnt/cut rw\n";

// Reduces entries to their mount points so that a whole selection can be compared in one
// expectation.
std::vector<std::string> MountPoints(const std::vector<TMountEntry>& mounts) {
    std::vector<std::string> out;
    for (const auto& m : mounts) out.push_back(m.mountPoint);
    return out;
}

TEST(DrivesTest, ParsesMountInfoAndSelectsDrivesInOrder) {
    const auto mounts = ParseMountInfo(kMountInfo);
    // Twelve lines go in and ten come out: the text line and the line cut before its "-" are
    // dropped, not parsed into partial entries.
    ASSERT_EQ(mounts.size(), 10u);  // the two broken lines are skipped
    EXPECT_EQ(mounts[2].mountPoint, "/media/ann/USB Stick");
    EXPECT_EQ(mounts[2].fsType, "vfat");
    EXPECT_EQ(mounts[2].source, "/dev/sdz1");
    // Major and minor come from the "8:17" field of the first USB line, split at the colon.
    EXPECT_EQ(mounts[2].major, 8u);
    EXPECT_EQ(mounts[2].minor, 17u);

    const auto drives = SelectDrives(mounts);
    // Going by this list, /proc, the tmpfs at /mnt/scratch, /home and /mediaextra are left out,
    // and the doubly mounted stick appears once. The root comes first, then the two /media points
    // in name order, then /run/media, with the network share last.
    EXPECT_EQ(MountPoints(drives), (std::vector<std::string>{"/", "/media/ann/Btr", "/media/ann/USB Stick",
                                                             "/run/media/bob/DVD", "/mnt/share"}));
    EXPECT_EQ(drives[0].fsType, "ext4");
    EXPECT_EQ(drives[2].minor, 18u);  // mounted over: the latest mount counts

    // Even with no mounts at all, "/" is returned.
    EXPECT_EQ(MountPoints(SelectDrives({})), std::vector<std::string>{"/"});
}

// Builds a fake /sys in which "dev/block/<major>:<minor>" links lead to device folders. A
// partition is marked by a "partition" file, and its disk folder one level up holds "removable".
// DriveTypeOf takes the /sys root as an argument, which lets it read this tree.
TEST(DrivesTest, TypeFromFileSystemAndRemovableFlag) {
    test::TestFolder dir;
    namespace fs = std::filesystem;
    const std::string sys = dir.Path() + "sys";
    // A partition of a removable disk and a fixed disk, linked by number as /sys does.
    fs::create_directories(sys + "/devices/usb/block/sdz/sdz1");
    dir.Write("sys/devices/usb/block/sdz/removable", "1\n");
    dir.Write("sys/devices/usb/block/sdz/sdz1/partition", "1\n");
    fs::create_directories(sys + "/devices/virtual/block/vdz");
    dir.Write("sys/devices/virtual/block/vdz/removable", "0\n");
    fs::create_directories(sys + "/dev/block");
    // 8:18 is the device of the later stick mount, the one SelectDrives keeps, so the removable
    // flag is found through the partition's parent disk "sdz".
    fs::create_directory_symlink(sys + "/devices/usb/block/sdz/sdz1", sys + "/dev/block/8:18");
    // 252:0 is the root's device, and its "removable" holds 0.
    fs::create_directory_symlink(sys + "/devices/virtual/block/vdz", sys + "/dev/block/252:0");

    const auto drives = SelectDrives(ParseMountInfo(kMountInfo));
    // The root (flag 0) is Fixed, and so is the btrfs mount on 0:42, which has no entry in this
    // tree. The stick is Removable, the iso9660 mount is CDRom and nfs4 is Remote.
    const std::vector<TDriveType> expected = {TDriveType::Fixed, TDriveType::Fixed, TDriveType::Removable,
                                              TDriveType::CDRom, TDriveType::Remote};
    ASSERT_EQ(drives.size(), expected.size());
    for (std::size_t i = 0; i < drives.size(); ++i) EXPECT_EQ(DriveTypeOf(drives[i], sys), expected[i]) << i;
}

TEST(DrivesTest, RootOfThisSystem) {
    test::TestFolder dir;
    const auto drives = GetLogicalDrives();
    ASSERT_FALSE(drives.empty());
    // On this system the root is always the first drive.
    EXPECT_EQ(drives[0], "/");
    EXPECT_TRUE(IsDriveRoot("/"));
    EXPECT_TRUE(IsDriveReady("/"));
    EXPECT_NE(GetDriveType("/"), TDriveType::Unknown);
    EXPECT_FALSE(IsDriveRoot(dir.Path()));
    EXPECT_FALSE(IsDriveRoot(""));
    EXPECT_FALSE(IsDriveReady(dir.Path() + "missing"));
    EXPECT_EQ(GetDriveType(dir.Path()), TDriveType::Unknown);
    EXPECT_EQ(DriveRootPath("/"), "/");
    // A mount point without a trailing slash gets one appended.
    EXPECT_EQ(DriveRootPath("/media/ann/USB"), "/media/ann/USB/");
}

}  // namespace
}  // namespace vantrel

#endif
