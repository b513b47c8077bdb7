#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/Files.h"

namespace vantrel {

// An exclusive lock held while the object lives; closing releases it (flock on POSIX, LockFileEx
// on Windows, both advisory among those who lock). Locks are per open file, so two threads of
// one process exclude each other as two processes do.
class TFileLock {
public:
    // Locks the file at the path, created (0600) when missing. Waits at most `timeout` for
    // another holder; throws EFileError naming the file when the lock cannot be had. An
    // inheritable lock is passed on to programs started while it is held, and stays held
    // until every holder has closed it.
    TFileLock(const std::string& path, std::chrono::milliseconds timeout, bool inheritable = false);
    // Locks a folder itself: nothing is created in the folder and no write access is needed
    // (on Windows, where a folder takes no byte lock, a lock object named after the folder's
    // identity). Returns nothing when the folder cannot be opened (*error set to the system's
    // code) or the lock is not had within the timeout (EWOULDBLOCK, WAIT_TIMEOUT on Windows).
    static std::optional<TFileLock> OnFolder(const std::string& folder, std::chrono::milliseconds timeout, int* error);

    ~TFileLock();
    TFileLock(TFileLock&& other) noexcept : handle_(other.handle_) { other.handle_ = kNoHandle; }
    TFileLock& operator=(TFileLock&&) = delete;
    TFileLock(const TFileLock&) = delete;

    TSystemHandle Descriptor() const { return handle_; }

private:
    explicit TFileLock(TSystemHandle handle) : handle_(handle) {}
    TSystemHandle handle_ = kNoHandle;
};

// Closes a handle inherited from the program that started this one, but only when it is open
// on the file at the path (the same file, not merely the same number).
void CloseInheritedLock(TSystemHandle descriptor, const std::string& path);

// Renames a file, replacing one of the new name; 0 or the system's error code.
int RenamePath(const std::string& from, const std::string& to);

// This process's id.
int CurrentProcessId();

// The process's environment.
std::optional<std::string> EnvironmentValue(const std::string& name);
void SetEnvironmentValue(const std::string& name, const std::string& value);
void UnsetEnvironmentValue(const std::string& name);

}  // namespace vantrel
