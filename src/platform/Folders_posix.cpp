/*
 * POSIX side of the folder helpers. It finds the executable through /proc/self/exe, matches names
 * with fnmatch ignoring case, and adds or strips '/' separators. It picks the per-user settings
 * root from XDG_CONFIG_HOME, HOME or the password database, and creates folders one path prefix at
 * a time. The functions share no state.
 */
#include <fnmatch.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/Folders.h"

namespace vantrel {

std::string ExecutablePath() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        // readlink neither null-terminates nor signals truncation, so a result that fills the
        // buffer is taken as cut short and retried with twice the room: 4096, then 8192.
        if (std::size_t(n) < buffer.size()) return std::string(buffer.data(), std::size_t(n));
        buffer.resize(buffer.size() * 2);
    }
}

bool NameMatchesMask(const std::string& name, const std::string& mask) {
    return ::fnmatch(mask.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

bool IsAbsolutePath(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string WithTrailingSeparator(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::string WithoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string RoamingDataRoot() {
    // A relative XDG_CONFIG_HOME is to be ignored, as the base-directory rules say.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') return WithTrailingSeparator(xdg);
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h) {
        home = h;
    } else {
        // The reentrant form: getpwuid hands out one static record to every thread.
        passwd record{};
        passwd* pw = nullptr;
        std::vector<char> buffer(16384);
        if (::getpwuid_r(::getuid(), &record, buffer.data(), buffer.size(), &pw) == 0 && pw && pw->pw_dir)
            home = pw->pw_dir;
    }
    // When neither source gives a home, the result is "/.config/".
    return WithTrailingSeparator(home) + ".config/";
}

bool CreateFolderWithParents(const std::string& folder) {
    if (folder.empty()) return false;
    struct stat st {};
    std::string path;
    std::size_t pos = 0;
    // The <= lets the last pass take the whole folder: "a/b" tries "a", then "a/b". A leading '/'
    // gives an empty prefix, which is skipped.
    while (pos <= folder.size()) {
        auto next = folder.find('/', pos);
        if (next == std::string::npos) next = folder.size();
        path = folder.substr(0, next);
        pos = next + 1;
        if (path.empty() || (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) continue;
        // EEXIST is accepted because the folder may appear between stat and mkdir. A non-folder of
        // that name makes a later step or the final check fail.
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace vantrel
