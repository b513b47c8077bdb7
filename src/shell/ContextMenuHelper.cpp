/*
 * Turns the helper's command line into a hand-over. It reads an optional "--uris" or "--uris-from
 * VARIABLE", then one of the four switches, then the items. A set selection variable replaces the
 * items and makes them URIs. The items are resolved against the working folder by HandOverPaths,
 * the program is checked for being executable, and HandOverSelection does the rest. The exit code
 * is 2 for a usage error, 1 for an empty selection or any raised error, and 0 once the program has
 * taken the list.
 */
#include "shell/ContextMenuHelper.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/Files.h"
#include "platform/Process.h"

namespace vantrel {

namespace {

// The only operations accepted; any other word where the switch belongs gives the usage message
// and exit code 2.
constexpr std::array<std::string_view, 4> kSwitches = {"/encrypt", "/decrypt", "/shred", "/hide"};

void DefaultNotify(const std::string& text) {
    StartProcessDetachedFromPath("notify-send", {"--app-name=Vantrel", "Vantrel", text});  // absent: no notification
}

}  // namespace

std::optional<std::vector<std::string>> SelectionFromEnvironment(const std::string& variable) {
    const char* value = std::getenv(variable.c_str());
    if (!value) return std::nullopt;
    std::vector<std::string> uris;
    const std::string_view text = value;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view uri = text.substr(start, end - start);
        if (uri.ends_with('\r')) uri.remove_suffix(1);
        if (!uri.empty()) uris.emplace_back(uri);
        start = end + 1;
    }
    if (uris.empty()) return std::nullopt;
    return uris;
}

int RunContextMenuHandOver(const std::vector<std::string>& arguments, const TProgramStarter& start,
                           const std::function<void(const std::string&)>& notify, const THandOverTimes& times) {
    // Used only for raised errors: the usage message and "nothing selected" go to stderr alone,
    // with no notification.
    auto report = [&](const std::string& text) {
        std::fprintf(stderr, "vantrel-context-menu: %s\n", text.c_str());
        (notify ? notify : DefaultNotify)(text);
    };
    std::size_t at = 0;
    // "--uris" counts only as the first argument, and "--uris-from" only without it and with a
    // name after it; "--uris --uris-from X /hide" takes "--uris-from" as the switch and fails with
    // usage.
    bool uris = !arguments.empty() && arguments[0] == "--uris";
    if (uris) ++at;
    std::string variable;
    if (!uris && arguments.size() >= 2 && arguments[0] == "--uris-from") {
        variable = arguments[1];
        at += 2;
    }
    if (at >= arguments.size() || std::find(kSwitches.begin(), kSwitches.end(), arguments[at]) == kSwitches.end()) {
        std::fprintf(stderr,
                     "usage: vantrel-context-menu [--uris | --uris-from VARIABLE] "
                     "/encrypt|/decrypt|/shred|/hide PATH...\n");
        return 2;
    }
    const std::string& operation = arguments[at];
    // Every argument after the switch, possibly none.
    std::vector<std::string> items(arguments.begin() + std::ptrdiff_t(at) + 1, arguments.end());
    // Nautilus and Caja take every "%xx" out of the names they pass to a script; the URIs they
    // set beside them carry the names intact.
    if (!variable.empty()) {
        // An unset variable, or one with no URI, leaves the ITEMs as plain paths with `uris` still
        // false.
        if (auto selected = SelectionFromEnvironment(variable)) {
            items = std::move(*selected);
            uris = true;
        }
    }
    try {
        // A working folder whose path does not fit these bytes makes getcwd fail, and the run ends
        // as an error.
        char cwd[4096];
        if (!::getcwd(cwd, sizeof cwd)) throw EFileError("The working folder cannot be read", errno);
        const auto paths = HandOverPaths(items, uris, cwd);
        if (paths.empty()) {
            std::fprintf(stderr, "vantrel-context-menu: nothing selected\n");
            return 1;
        }
        const std::string program = HandOverProgram();
        // Checked before the lock is taken or anything is written, so a missing program leaves no
        // list behind.
        if (::access(program.c_str(), X_OK) != 0) throw EFileError("Vantrel was not found at " + program, errno);
        HandOverSelection(operation, paths, start, times);
        return 0;
    } catch (const std::exception& e) {
        report(e.what());
        return 1;
    }
}

}  // namespace vantrel
