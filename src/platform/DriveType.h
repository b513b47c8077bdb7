#pragma once

namespace vantrel {

// What kind of drive a drive is. A header of its own so that the POSIX mount-table reader,
// which tells the kind of a mount, does not need the drives' interface that is built on it.
enum class TDriveType { Unknown, Removable, Fixed, Remote, CDRom, RamDisk };

}  // namespace vantrel
