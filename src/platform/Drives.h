#pragma once

#include <string>
#include <vector>

#include "platform/DriveType.h"

namespace vantrel {

// Logical drives. On Windows a drive is a letter with a colon ("C:"), its root path that with a
// backslash ("C:\"). On POSIX, where drives have no letters, a drive is "/" or the mount point
// of a block-device or network file system under /media, /run/media or /mnt; its text is the
// mount path ("/", "/media/ann/USB"), its root path that with a trailing "/".

// The drives the system reports, in order (on Windows by letter).
std::vector<std::string> GetLogicalDrives();
TDriveType GetDriveType(const std::string& drive);  // Unknown when it is no drive or has no root folder
// Whether the drive's size can be read; the system's critical-error dialogs (insert a disk)
// are kept from showing while it is asked.
bool IsDriveReady(const std::string& drive);
// Whether the path, with or without a trailing separator, is a drive's root.
bool IsDriveRoot(const std::string& path);
// The drive text with a trailing separator ("/" stays "/"); on Windows the letter in upper case.
std::string DriveRootPath(const std::string& drive);

// Tells every top-level window that a system setting changed, so that the shell applies the
// drive policy again at once. Returns when the windows have handled it or a few seconds have
// passed. Nothing to tell on POSIX, whose file managers watch the folders themselves.
void BroadcastSettingChange();

}  // namespace vantrel
