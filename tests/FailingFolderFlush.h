#pragma once

#include <string>

namespace vantrel::test {

// While it lives, the flushes of one folder (fsync on the folder itself, which takes the names
// made in it to the disk) fail with `error`, from the `from`-th flush of it on (1: every one).
// Not on Windows: the engine tests are linked with fsync wrapped, on POSIX systems only.
class TFailingFolderFlush {
public:
    TFailingFolderFlush(const std::string& folder, int error, int from = 1);
    ~TFailingFolderFlush();
    TFailingFolderFlush(const TFailingFolderFlush&) = delete;
    TFailingFolderFlush& operator=(const TFailingFolderFlush&) = delete;
    int Failed() const;  // how many flushes failed, so that a test knows the fault was met
};

}  // namespace vantrel::test
