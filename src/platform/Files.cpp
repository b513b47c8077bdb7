#include "platform/Files.h"

#include <filesystem>

namespace vantrel {

namespace {

std::size_t LastSeparator(const std::string& path) {
    for (std::size_t i = path.size(); i > 0; --i)
        if (IsPathSeparator(path[i - 1])) return i - 1;
    return std::string::npos;
}

}  // namespace

// On Windows the path goes to the library as UTF-8 text explicitly: a narrow string would be
// read in the ANSI code page there. On POSIX the bytes are the name, whatever they encode.
std::string FullPath(const std::string& path) {
#ifdef _WIN32
    const std::u8string full = std::filesystem::absolute(std::filesystem::path(std::u8string(path.begin(), path.end())))
                                   .lexically_normal()
                                   .u8string();
    return std::string(full.begin(), full.end());
#else
    return std::filesystem::absolute(path).lexically_normal().string();
#endif
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (IsPathSeparator(folder.back())) return folder + name;
    return folder + kPathSeparator + name;
}

std::string FolderOf(const std::string& path) {
    const auto pos = LastSeparator(path);
    return pos == std::string::npos ? std::string(".") + kPathSeparator : path.substr(0, pos + 1);
}

std::string BareName(const std::string& path) {
    const auto pos = LastSeparator(path);
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

}  // namespace vantrel
