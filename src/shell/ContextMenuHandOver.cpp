#include "shell/ContextMenuHandOver.h"

#include <cctype>
#include <cerrno>
#include <optional>
#include <string_view>
#include <thread>

#include "app/AppFolders.h"
#include "app/CmdLineActivate.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/Registry.h"

namespace vantrel {

namespace {

#ifdef _WIN32
constexpr const char* kProgramFile = "vantrel.exe";
#else
constexpr const char* kProgramFile = "vantrel";
#endif

// Returns -1 for anything that is not a hex digit, and callers check for that before using the
// value.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string LocalPathOfUri(std::string_view uri) {
    constexpr std::string_view scheme = "file://";
    if (uri.size() < scheme.size() || uri.substr(0, scheme.size()) != scheme)
        throw EHandOverRefused("Only local files can be handed to Vantrel, not " + std::string(uri));
    std::string_view rest = uri.substr(scheme.size());
    const std::size_t slash = rest.find('/');
    const std::string_view host = rest.substr(0, slash);
    if (slash == std::string_view::npos || (!host.empty() && host != "localhost"))
        throw EHandOverRefused("Only local files can be handed to Vantrel, not " + std::string(uri));
    std::string path;
    for (std::size_t i = slash; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size() && HexValue(rest[i + 1]) >= 0 && HexValue(rest[i + 2]) >= 0) {
            path += static_cast<char>(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2]));
            i += 2;
        } else {
            path += rest[i];
        }
    }
    // A NUL can only come from "%00". It would cut the name short for the system, so it is
    // refused.
    if (path.find('\0') != std::string::npos)
        throw EHandOverRefused("A file name cannot hold a NUL: " + std::string(uri));
    return path;
}

// "scheme://...": what a file manager passes for a file that is not on a local disk.
bool LooksLikeUri(std::string_view item) {
    const std::size_t colon = item.find("://");
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(item[0])))
        return false;
    for (char c : item.substr(0, colon))
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    return true;
}

std::string DataFolderMade() {
    std::string folder = DefaultDataFolder();
    if (!CreateFolderWithParents(folder)) throw EFileError("Cannot create folder " + folder, errno);
    return folder;
}

void WriteListFile(const std::string& file, const std::vector<std::string>& paths) {
    const std::string text = HandOverListText(paths);
    TAtomicOutput out(file);
    out.Write(text.data(), text.size());
    out.Commit();
}

}  // namespace

std::vector<std::string> HandOverPaths(const std::vector<std::string>& items, bool uris, const std::string& cwd) {
    std::vector<std::string> paths;
    for (const auto& item : items) {
        std::string path = uris ? LocalPathOfUri(item) : item;
        // The list holds one path per line, so a line break would split one name into two. The
        // check runs before empty names are skipped.
        if (path.find_first_of("\r\n") != std::string::npos)
            throw EHandOverRefused(
                "Nothing was handed to Vantrel: a selected name holds a line break, which the list of files "
                "cannot carry:\n" +
                path);
        // Empty names, including a URI that decodes to nothing, are skipped silently.
        if (path.empty()) continue;
        if (!IsAbsolutePath(path)) {
            const std::string relative = path;
            path = JoinPath(WithTrailingSeparator(cwd), path);
            if (LooksLikeUri(relative) && !FileExists(path))
                throw EHandOverRefused("Only local files can be handed to Vantrel, not " + relative);
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

std::string HandOverListText(const std::vector<std::string>& paths) {
    // A byte-order mark first, then each path followed by LF. With DecodeText, the list reads as
    // UTF-8 whatever the code page. No paths gives the mark alone.
    std::string text = "\xEF\xBB\xBF";
    for (const auto& path : paths) text += path + "\n";
    return text;
}

bool StartDetached(const std::string& program, const std::vector<std::string>& arguments) {
    // A missing or unparsable value leaves kNoHandle. The process is still started, just without a
    // handle to inherit.
    const auto lock = EnvironmentValue(kHandOverLockVariable);
    TSystemHandle inherited = kNoHandle;
    if (lock) {
        try {
            inherited = TSystemHandle(std::stoll(*lock));
        } catch (const std::exception&) {
        }
    }
    return StartProcessDetachedWith(program, arguments, inherited);
}

std::string HandOverProgram() {
    // A missing or empty AppPath falls back to the helper's own folder.
    auto appPath = ReadRegistryString("HKEY_CURRENT_USER", "Software\\Halcorne\\Vantrel", "AppPath");
    // Before the program's first start nothing names it; it lies beside the helper.
    const std::string folder = appPath && !appPath->empty() ? WithTrailingSeparator(*appPath) : ExecutableFolder();
    return folder + kProgramFile;
}

// Under the lock: write the list, start the program and wait until it has moved the list
// away. The program is handed the lock, so the lock outlives this function while the
// program could still take the list.
void HandOverSelection(const std::string& operation, const std::vector<std::string>& paths,
                       const TProgramStarter& start, const THandOverTimes& times) {
    const std::string program = HandOverProgram();
    // Checked before the lock, so a missing program leaves no list behind.
    if (!FileExists(program)) throw EFileError("Vantrel was not found at " + program, ENOENT);
    const std::string folder = DataFolderMade();
    const std::string list = folder + "todo";
    std::optional<TFileLock> lock;
    try {
        // The lock is inheritable so that the started program can hold it. A lock still held after
        // lockWait becomes a refusal.
        lock.emplace(folder + "todo.lock", times.lockWait, /*inheritable=*/true);
    } catch (const EFileError& e) {
        throw EHandOverRefused("Nothing was handed to Vantrel: an earlier selection is still being handed over (" +
                               std::string(e.what()) + ")");
    }
    // A list left by a hand-over that was killed belongs to no one; this one replaces it.
    WriteListFile(list, paths);
    // The variable is set only around the start call and removed right after it, whatever the
    // outcome.
    SetEnvironmentValue(kHandOverLockVariable, std::to_string(lock->Descriptor()));
    const bool started = start(program, {operation});
    UnsetEnvironmentValue(kHandOverLockVariable);
    if (!started) {
        // Without a program to take it, the list is deleted before the error is raised.
        DeleteFile(list);
        throw EFileError("Vantrel could not be started: " + program, errno);
    }
    const auto until = std::chrono::steady_clock::now() + times.takeWait;
    // Polls every 10 ms. The seconds in the message are rounded up: a count of 1500 reports 2. If
    // DeleteFile fails at the deadline, the program has taken the list just in time, and the
    // hand-over counts as done.
    while (FileExists(list)) {
        if (std::chrono::steady_clock::now() >= until) {
            // Removed only if the program has not just taken it: one of the two wins.
            if (DeleteFile(list))
                throw EHandOverRefused("Nothing was handed to Vantrel: the program did not take the selection within " +
                                       std::to_string((times.takeWait.count() + 999) / 1000) + " seconds");
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace vantrel
