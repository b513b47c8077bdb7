#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/ContextMenuHandOver.h"

namespace vantrel {

// The file managers' side of the hand-over (shell/ContextMenuHandOver.h), run as
// "vantrel-context-menu":
//   vantrel-context-menu [--uris | --uris-from VARIABLE] /encrypt|/decrypt|/shred|/hide ITEM...
// Each ITEM is a path (a relative one is taken from the working folder, as Nautilus and Caja
// pass them) or, after --uris, a file:// URI. With --uris-from, the file:// URIs in the
// environment variable VARIABLE, one a line, are the selection and the ITEMs are not looked
// at; only when the variable is unset or empty are the ITEMs taken, as paths.

// The URIs of a selection variable such as NAUTILUS_SCRIPT_SELECTED_URIS (each URI followed by
// a line break), or nothing when the variable is unset or holds no URI.
std::optional<std::vector<std::string>> SelectionFromEnvironment(const std::string& variable);

// The whole run; arguments without the program's own path. Returns the exit code. Refusals and
// errors go to stderr and, where "notify-send" exists, to a desktop notification (through
// `notify`, which is handed the text).
int RunContextMenuHandOver(const std::vector<std::string>& arguments, const TProgramStarter& start = StartDetached,
                           const std::function<void(const std::string&)>& notify = {},
                           const THandOverTimes& times = {});

}  // namespace vantrel
