#pragma once

#include <string>
#include <vector>

namespace vantrel {

// The ".hidden" list that stands in for the hidden and system attributes on POSIX.

// SetFileAttributesOf's error when the folder's ".hidden" is not a regular file of bounded
// size (a pipe, a device, a link, a huge file): it is never read, counts as no list for
// display, and refuses every change.
constexpr int kErrorHiddenListUnusable = 0x10000;

// The names listed in a folder's ".hidden" file, in file order; empty when there is none or
// it cannot be read.
std::vector<std::string> ReadHiddenList(const std::string& folder);

}  // namespace vantrel
