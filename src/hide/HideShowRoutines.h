#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "hide/HiddenConfig.h"

namespace vantrel {

// An item that could not be hidden or shown; the message is a sentence for the user that
// names it. The store keeps a record exactly when the item is hidden.
class EHideShowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Hiding gives a file or folder the read-only, hidden and system attributes (7); showing
// resets it to normal (128). A refused change is written to the debug log and its error
// (0 when none) returned.
int CoreHide(const std::string& path);
int CoreUnhide(const std::string& path);

// Each records the item (a file, a folder, a drive) and hides it. The record comes first, so
// a failed save (EProfileError) leaves the item untouched; a refused change takes the record
// back and raises EHideShowError, as does a path where nothing stands.
void HideFile(const std::string& path);
void HideFolder(const std::string& path);
// A drive with a letter ("D:\") is hidden by its bit in the current user's Explorer policy
// "NoDrives" (other bits kept), after which the windows are told that the setting changed; a
// mask that cannot be written raises ERegistryError and leaves the store as it was. A drive
// without a letter (a POSIX mount path) has no bit: its mount point is hidden in its parent
// folder instead, and it is recorded as a drive.
void HideDrive(const std::string& rootPath);

// The drive's bit in "NoDrives": bit 0 for "A:", bit 25 for "Z:"; 0 for a path that does not
// begin with an upper-case letter and a colon.
std::uint32_t DriveMaskBit(std::string_view rootPath);

// Shows the item as it was chosen and then deletes its record, wherever it stands in the
// store by then (a drive with a letter: its bit cleared in "NoDrives", as HideDrive set it). A refused change keeps the
// record and raises EHideShowError; an item whose path no longer exists loses its record (nothing is left to show) and
// raises it too.
void ShowItem(const THiddenItem& item);
// The same for store item `index`.
void ShowFile(const std::string& path, std::size_t index);
void ShowFolder(const std::string& path, std::size_t index);
void ShowDrive(const std::string& rootPath, std::size_t index);

}  // namespace vantrel
