#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel {

// File attributes, as the Windows FILE_ATTRIBUTE_* numbers. On Windows they are the file
// system's own. On POSIX they are stood in for:
//   hidden    the name begins with "." or is listed in its folder's ".hidden" file (the list
//             that GNOME Files, Nemo, Caja and Dolphin honour)
//   system    listed in ".hidden"
//   read-only a file without owner write permission (a directory never is: on Linux that
//             would lock its contents)
//   directory from stat
constexpr std::uint32_t kFileAttributeReadOnly = 0x01;
constexpr std::uint32_t kFileAttributeHidden = 0x02;
constexpr std::uint32_t kFileAttributeSystem = 0x04;
constexpr std::uint32_t kFileAttributeDirectory = 0x10;
constexpr std::uint32_t kFileAttributeArchive = 0x20;
constexpr std::uint32_t kFileAttributeNormal = 0x80;  // none of the others
constexpr std::uint32_t kInvalidFileAttributes = 0xFFFFFFFF;

// Error codes below are the system's: Win32 codes on Windows, errno values on POSIX.

// The attributes of what stands at the path, or kInvalidFileAttributes with *error set when
// they cannot be read. A trailing separator is ignored.
std::uint32_t GetFileAttributesOf(const std::string& path, int* error = nullptr);

// Replaces the attributes of the file or folder (the directory bit is its own and is left
// alone). Returns 0 or the error code of the failure. On Windows SetFileAttributesW. On POSIX:
// hidden or system lists the name in ".hidden"; neither removes it (and the file, once
// empty); read-only takes every write permission from a file, its absence gives the owner
// write permission back; archive is ignored. All or nothing: a failure leaves the list and
// the permissions as they were. The list is read, changed and replaced under a lock on its
// folder, so processes changing one folder at once keep each other's names. A missing path's
// name is still taken off the list when the change shows it; a name that cannot be listed
// (one holding a line break, the root folder) gives EINVAL.
int SetFileAttributesOf(const std::string& path, std::uint32_t attributes);

// Whether a failure of the two means that nothing stands at the path (or its folder).
bool IsMissingPathError(int error);

// A sentence fragment for a failure of SetFileAttributesOf ("Access is denied", ...).
std::string AttributeErrorText(int error);

// The names in the folder that carry the hidden and the system attribute at once: items the
// file manager never shows. Empty when the folder cannot be read.
std::vector<std::string> HiddenSystemNames(const std::string& folder);

}  // namespace vantrel
