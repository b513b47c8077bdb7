#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>

#include "TestFolder.h"
#include "platform/Storage.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
// The volume is judged: a path that is not there yet by the folder it would be made in, and
// every file of one volume by the same mark.
TEST(Storage, AMissingPathIsJudgedByTheVolumeOfItsFolder) {
    test::TestFolder dir;
    const TOverwriteConcern folder = OverwriteConcernOf(dir.Path());
    const TOverwriteConcern missing = OverwriteConcernOf(dir.File("not\\there.txt"));
    EXPECT_EQ(missing.where, folder.where);
    EXPECT_EQ(missing.kind, folder.kind);
    EXPECT_EQ(missing.name, folder.name);
}
#else
TEST(Storage, MemoryIsNoDiskAndAMissingPathIsJudgedByItsFolder) {
    std::string shm = "/dev/shm/vantrel-test-XXXXXX";
    if (!::mkdtemp(shm.data())) GTEST_SKIP() << "no /dev/shm here";
    const TOverwriteConcern c = OverwriteConcernOf(shm + "/not/there.txt");
    fs::remove_all(shm);
    if (c.kind != TOverwriteConcernKind::Memory) GTEST_SKIP() << "/dev/shm is not tmpfs here";
    EXPECT_EQ(c.name, "tmpfs");
    EXPECT_NE(c.where, 0u);
}

// A made-up /sys for the device that holds the test's folder: the rotational flag is read from
// the device's queue, or from its disk's for a partition.
TEST(Storage, SolidStateIsToldByTheQueueOfTheDeviceOrItsDisk) {
    test::TestFolder dir;
    struct stat st {};
    ASSERT_EQ(::stat(dir.Path().c_str(), &st), 0);
    const TOverwriteConcern onDisk = OverwriteConcernOf(dir.Path(), dir.File("nosys"));
    if (::major(st.st_dev) == 0 || onDisk.kind != TOverwriteConcernKind::None)
        GTEST_SKIP() << "the test folder is not on a plain block device";

    const std::string sys = dir.File("sys");
    const std::string disk = sys + "/devices/virtual/block/sdz";
    fs::create_directories(disk + "/sdz3");
    fs::create_directories(disk + "/queue");
    fs::create_directories(sys + "/dev/block");
    const std::string link =
        sys + "/dev/block/" + std::to_string(::major(st.st_dev)) + ":" + std::to_string(::minor(st.st_dev));
    dir.Write("sys/devices/virtual/block/sdz/sdz3/partition", "3\n");

    fs::create_symlink(disk + "/sdz3", link);
    dir.Write("sys/devices/virtual/block/sdz/queue/rotational", "0\n");
    TOverwriteConcern c = OverwriteConcernOf(dir.File("a/b.txt"), sys);
    EXPECT_EQ(c.kind, TOverwriteConcernKind::SolidState);
    EXPECT_EQ(c.name, "sdz3");
    EXPECT_EQ(c.where, std::uint64_t(st.st_dev));

    dir.Write("sys/devices/virtual/block/sdz/queue/rotational", "1\n");
    EXPECT_EQ(OverwriteConcernOf(dir.Path(), sys).kind, TOverwriteConcernKind::None) << "a spinning disk";

    fs::remove(link);
    fs::create_symlink(disk, link);  // the whole disk, with a queue of its own
    dir.Write("sys/devices/virtual/block/sdz/queue/rotational", "0\n");
    c = OverwriteConcernOf(dir.Path(), sys);
    EXPECT_EQ(c.kind, TOverwriteConcernKind::SolidState);
    EXPECT_EQ(c.name, "sdz");
}

#endif

}  // namespace
}  // namespace vantrel
