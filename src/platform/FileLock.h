#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace vantrel {

// An exclusive advisory lock (flock) held while the object lives; closing releases it. Locks
// are per open file, so two threads of one process exclude each other as two processes do.
class TFileLock {
public:
    // Locks the file at the path, created (0600) when missing. Waits at most `timeout` for
    // another holder; throws EFileError naming the file when the lock cannot be had. An
    // inheritable lock is passed on to programs started while it is held, and stays held
    // until every holder has closed it.
    TFileLock(const std::string& path, std::chrono::milliseconds timeout, bool inheritable = false);
    // Locks a folder itself, through a descriptor opened on it: nothing is created in the
    // folder and no write access is needed. Returns nothing when the folder cannot be opened
    // (*error set to the errno) or the lock is not had within the timeout (EWOULDBLOCK).
    static std::optional<TFileLock> OnFolder(const std::string& folder, std::chrono::milliseconds timeout, int* error);

    ~TFileLock();
    TFileLock(TFileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    TFileLock& operator=(TFileLock&&) = delete;
    TFileLock(const TFileLock&) = delete;

    int Descriptor() const { return fd_; }

private:
    explicit TFileLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// Closes a descriptor inherited from the program that started this one, but only when it
// is open on the file at the path (the same file, not merely the same number).
void CloseInheritedLock(int descriptor, const std::string& path);

// Renames a file; 0 or the errno.
int RenamePath(const std::string& from, const std::string& to);

// This process's id.
int CurrentProcessId();

// The process's environment.
std::optional<std::string> EnvironmentValue(const std::string& name);
void SetEnvironmentValue(const std::string& name, const std::string& value);
void UnsetEnvironmentValue(const std::string& name);

}  // namespace vantrel
