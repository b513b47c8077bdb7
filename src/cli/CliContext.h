#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace vantrel::cli {

// Everything a command reads from or writes to the world outside the engine: its two
// streams, the terminal it may ask, and the user's request to stop. Main builds the real
// one; tests build one of string streams and scripted answers.
struct TCliContext {
    std::ostream& out;
    std::ostream& err;
    // Asks on the terminal without echo (passwords) or with it (a yes or no); nothing when
    // there is no terminal or its input has ended.
    std::function<std::optional<std::string>(const std::string& prompt)> askHidden;
    std::function<std::optional<std::string>(const std::string& prompt)> askVisible;
    // A terminal can be asked (for the password of a file that the given one does not open).
    bool haveTerminal = false;
    // `err` is a terminal: the progress line is drawn on it.
    bool drawProgress = false;
    // True once for each request to stop (Ctrl-C) since the last call.
    std::function<bool()> takeInterrupt;
};

}  // namespace vantrel::cli
