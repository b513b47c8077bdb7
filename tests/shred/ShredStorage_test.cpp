/*
 * Checks that ShredStorageWarnings gives one warning per file system or device, using a fake
 * concern source installed through SetOverwriteConcernSource.
 */
#include <gtest/gtest.h>

#include "shred/ShredStorage.h"

namespace vantrel {
namespace {

class ShredStorageTest : public ::testing::Test {
protected:
    // Clears the fake source after each test so it cannot affect later tests.
    ~ShredStorageTest() override { SetOverwriteConcernSource(nullptr); }
};

// One warning per file system or device, naming the first path that lies there and why.
TEST_F(ShredStorageTest, OneWarningPerFileSystemOrDeviceNamingIt) {
    SetOverwriteConcernSource([](const std::string& path) -> TOverwriteConcern {
        // rfind at position 0 is a prefix test; the last field gives each fake file system or
        // device its own number.
        if (path.rfind("/cow/", 0) == 0) return {TOverwriteConcernKind::CopyOnWrite, "btrfs", 1};
        if (path.rfind("/ssd/", 0) == 0) return {TOverwriteConcernKind::SolidState, "nvme0n1p2", 2};
        if (path.rfind("/shm/", 0) == 0) return {TOverwriteConcernKind::Memory, "tmpfs", 3};
        if (path.rfind("/ovl/", 0) == 0) return {TOverwriteConcernKind::Layered, "overlay", 4};
        return {};
    });
    EXPECT_TRUE(ShredStorageWarnings({"/plain/a", "/plain/b"}).empty());
    // /cow/b repeats /cow/a's btrfs entry and /ssd/z repeats /ssd/x's device, so seven paths yield
    // four warnings, ordered by first appearance; /plain/a adds none.
    const auto w = ShredStorageWarnings({"/plain/a", "/cow/a", "/cow/b", "/ssd/x", "/shm/y", "/ssd/z", "/ovl/q"});
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w[0],
              "/cow/a is on a btrfs file system, which writes every change to a new place: overwriting in "
              "place does not reach earlier copies of the data.");
    EXPECT_NE(w[1].find("/ssd/x is on solid-state storage (nvme0n1p2)"), std::string::npos) << w[1];
    EXPECT_NE(w[2].find("/shm/y is in memory (tmpfs)"), std::string::npos) << w[2];
    EXPECT_NE(w[3].find("/ovl/q is on an overlay file system"), std::string::npos) << w[3];
    EXPECT_EQ(ShredAnywayQuestion(), "Shred anyway?");
}

}  // namespace
}  // namespace vantrel
