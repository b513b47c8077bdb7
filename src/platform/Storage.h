#pragma once

#include <cstdint>
#include <string>

namespace vantrel {

// Why overwriting a file where it lies may leave earlier copies of its data behind.
enum class TOverwriteConcernKind {
    None,         // as far as can be told, an overwrite reaches the data
    CopyOnWrite,  // the file system writes each change to a new place (btrfs, ZFS, F2FS, NILFS...)
    SolidState,   // the device remaps written blocks (its queue is not rotational)
    Memory,       // not a disk at all (tmpfs, ramfs): the data may also lie in swap
    Layered,      // an overlay: writing copies the file up, the lower layer keeps the original
};

struct TOverwriteConcern {
    TOverwriteConcernKind kind = TOverwriteConcernKind::None;
    std::string name;         // the file system type ("btrfs") or the device ("nvme0n1p2")
    std::uint64_t where = 0;  // the file system's device number: one concern per value
};

// Judges the storage that holds path; a path that does not exist is judged by the nearest
// folder above it that does. The device's queue is looked up under sysRoot ("/sys").
TOverwriteConcern OverwriteConcernOf(const std::string& path, const std::string& sysRoot = "/sys");

}  // namespace vantrel
