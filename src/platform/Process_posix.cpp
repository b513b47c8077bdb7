/*
 * Starts programs with posix_spawn in a new session with standard input on /dev/null, and reaps
 * each child on its own detached thread. Every start function goes through Spawn; only
 * StartProcessDetachedFromPath lets it search PATH. FindProgramInPath walks PATH by hand, and
 * OwnArguments reads /proc/self/cmdline.
 */
#include "platform/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <thread>

extern char** environ;

namespace vantrel {

namespace {

bool Spawn(const std::string& program, const std::vector<std::string>& arguments, bool searchPath) {
    // argv[0] is the program exactly as given. argv points into the strings of all, so all must
    // outlive the spawn.
    std::vector<std::string> all = {program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawn_file_actions_t actions;
    ::posix_spawnattr_init(&attr);
    ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int rc = searchPath ? ::posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), environ)
                              : ::posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attr);
    if (rc != 0) return false;
    // Nobody waits for the child, but its end must be collected, or every start would leave a
    // zombie behind for as long as this process runs.
    std::thread([pid] {
        int status = 0;
        // waitpid is retried only after an interruption; any other failure ends the thread.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace

bool StartProcessDetached(const std::string& program, const std::vector<std::string>& arguments) {
    return Spawn(program, arguments, false);
}

// The handle is not used: every descriptor without close-on-exec reaches the child anyway.
bool StartProcessDetachedWith(const std::string& program, const std::vector<std::string>& arguments, TSystemHandle) {
    return Spawn(program, arguments, false);
}

bool StartProcessDetachedFromPath(const std::string& program, const std::vector<std::string>& arguments) {
    return Spawn(program, arguments, true);
}

std::string FindProgramInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    // A name with a slash is a path rather than a PATH lookup, and gives an empty text.
    if (!path || name.empty() || name.find('/') != std::string::npos) return {};
    const std::string list = path;
    // The <= makes a trailing colon yield a last, empty element, so "/bin:" searches "/bin" and
    // then the working folder.
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        // An empty element is the working folder.
        const std::string candidate = (end > start ? list.substr(start, end - start) : std::string(".")) + "/" + name;
        char resolved[PATH_MAX];
        // The first executable candidate whose real path resolves is the answer; one that fails to
        // resolve is passed over.
        if (::access(candidate.c_str(), X_OK) == 0 && ::realpath(candidate.c_str(), resolved)) return resolved;
        start = end + 1;
    }
    return {};
}

std::vector<std::string> OwnArguments() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::vector<std::string> arguments;
    std::string argument;
    bool program = true;
    // Each argument ends at a NUL, so an empty argument comes back as an empty text. The first
    // piece read is the program's name and is dropped.
    while (std::getline(in, argument, '\0')) {
        if (!program) arguments.push_back(argument);
        program = false;
    }
    return arguments;
}

}  // namespace vantrel
