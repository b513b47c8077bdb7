/*
 * Checks TFileLock and a few process helpers. The constructor takes a path and a timeout, waits up
 * to that timeout, and throws EFileError if the lock is still taken. The lock is held until the
 * object is destroyed. OnFolder locks a folder without throwing: it returns a holder that tests
 * false on failure and reports an error code through its pointer. RenamePath and the environment
 * helpers are checked in the second test.
 */
#include "platform/FileLock.h"

#include <gtest/gtest.h>

#include <chrono>

#include "TestFolder.h"

namespace vantrel {
namespace {

using std::chrono::milliseconds;

// Locks are per open file: a second holder in the same process waits as another process would,
// gives up at its timeout, and gets the lock once the first lets go.
TEST(FileLock, ASecondHolderGivesUpAtItsTimeoutAndGetsTheLockOnceItIsFree) {
    test::TestFolder dir;
    const std::string file = dir.File("lock");
    {
        TFileLock first(file, milliseconds(0));
        const auto start = std::chrono::steady_clock::now();
        try {
            // With 60 ms to wait, the throw must come after at least 50 ms, which leaves room for
            // timer granularity.
            TFileLock second(file, milliseconds(60));
            ADD_FAILURE() << "two holders at once";
        } catch (const EFileError& e) {
            EXPECT_NE(std::string(e.what()).find("another process holds it"), std::string::npos) << e.what();
        }
        EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(50)) << "it waited";
    }
    // The first holder's scope has ended, so a lock with no wait now succeeds.
    EXPECT_NO_THROW(TFileLock(file, milliseconds(0)));

    int error = -1;
    auto folder = TFileLock::OnFolder(dir.Path(), milliseconds(0), &error);
    ASSERT_TRUE(folder) << error;
    // On success the error is set to 0, not left at its -1.
    EXPECT_EQ(error, 0);
    // While the folder is held, a second OnFolder fails after 30 ms with a non-zero error.
    EXPECT_FALSE(TFileLock::OnFolder(dir.Path(), milliseconds(30), &error));
    EXPECT_NE(error, 0);
    // Resetting the holder releases the folder lock.
    folder.reset();
    EXPECT_TRUE(TFileLock::OnFolder(dir.Path(), milliseconds(0), &error));
    EXPECT_FALSE(TFileLock::OnFolder(dir.File("missing"), milliseconds(0), &error));
    EXPECT_NE(error, 0);
}

TEST(FileLock, RenameReplacesAndEnvironmentValuesKeepTheirText) {
    test::TestFolder dir;
    dir.Write("a", "new");
    dir.Write("b", "old");
    // Renaming onto an existing file replaces it and returns 0.
    EXPECT_EQ(RenamePath(dir.File("a"), dir.File("b")), 0);
    EXPECT_EQ(dir.Read("b"), "new");
    EXPECT_NE(RenamePath(dir.File("a"), dir.File("c")), 0) << "the source is gone";

    const std::string name = "VANTREL_TEST_VALUE";
    // Non-ASCII UTF-8 text must come back byte for byte.
    SetEnvironmentValue(name, "Ärger Ωμέγα Юг");
    EXPECT_EQ(EnvironmentValue(name), "Ärger Ωμέγα Юг");
    UnsetEnvironmentValue(name);
    // After unsetting, the value reads as absent rather than as an empty string.
    EXPECT_FALSE(EnvironmentValue(name));
}

}  // namespace
}  // namespace vantrel
