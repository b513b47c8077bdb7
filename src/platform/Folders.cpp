/*
 * Derives the executable's folder by taking the folder part of its path.
 */
#include "platform/Folders.h"

#include "platform/Files.h"

namespace vantrel {

std::string ExecutableFolder() { return FolderOf(ExecutablePath()); }

}  // namespace vantrel
