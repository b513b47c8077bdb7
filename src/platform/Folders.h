#pragma once

#include <string>

namespace vantrel {

// Full path of the running executable (the target of /proc/self/exe).
std::string ExecutablePath();
// The folder of the running executable, ending with "/".
std::string ExecutableFolder();
// The per-user roaming settings root: $XDG_CONFIG_HOME when it is an absolute path,
// otherwise ~/.config; ends with "/".
std::string RoamingDataRoot();
// Creates a folder and every missing parent. True when the folder exists afterwards.
bool CreateFolderWithParents(const std::string& folder);
// Whether a file name matches a mask such as "*.lng" ("*" and "?" as wildcards), letter case
// ignored.
bool NameMatchesMask(const std::string& name, const std::string& mask);
// Whether a path is to be taken as it is rather than below a working folder: "/x" on POSIX;
// "C:\x", "\\server\share\x" and the rooted "\x" on Windows (joining a rooted name to a folder
// would make another name of it).
bool IsAbsolutePath(const std::string& path);
// The text with "/" appended unless it already ends with one ("" gives "/").
std::string WithTrailingSeparator(std::string folder);
// The text without the separators it ends with, except the one that is the root "/".
std::string WithoutTrailingSeparators(std::string path);

}  // namespace vantrel
