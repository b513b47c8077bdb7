#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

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
// A drive has no letter to hide on POSIX, so there is no policy mask to change: its mount
// point is hidden in its parent folder instead, and it is recorded as a drive.
void HideDrive(const std::string& rootPath);

// Shows the item as it was chosen and then deletes its record, wherever it stands in the
// store by then. A refused change keeps the record and raises EHideShowError; an item whose
// path no longer exists loses its record (nothing is left to show) and raises it too.
void ShowItem(const THiddenItem& item);
// The same for store item `index`.
void ShowFile(const std::string& path, std::size_t index);
void ShowFolder(const std::string& path, std::size_t index);
void ShowDrive(const std::string& rootPath, std::size_t index);

}  // namespace vantrel
