#pragma once

#include <cstddef>
#include <string>

// What the POSIX and the Windows files share, for those two files and Files.cpp only.
namespace vantrel {

// Reads ahead and gathered writes go in blocks of this size.
constexpr std::size_t kFileBlock = 1 << 20;

// A hidden name beside the target that no user's file has: ".<name>.<random>.part".
std::string TemporaryNameBeside(const std::string& target);

// Why a walk passed over a link inside a chosen folder.
std::string LinkReason(const std::string& path);

// Why a listed file was left alone: its folder is not the one listed, could not be opened
// again (with the system's text), or the file is a link now.
std::string FolderChangedRefusal(const std::string& path);
std::string FolderNotReopenedRefusal(const std::string& path, const std::string& error);
std::string ReplacedByLinkRefusal(const std::string& path);

}  // namespace vantrel
