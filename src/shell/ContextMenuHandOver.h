#pragma once

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantrel {

// The hand-over of a selection from a file manager's context menu to the program, shared by
// the file managers' helper "vantrel-context-menu" (shell/ContextMenuHelper.h) and the
// Explorer extension library: the paths go into the data folder's list file "todo" (UTF-8 with
// a byte-order mark, one path a line, replaced atomically); then the program named by "AppPath"
// is started, detached, with the one switch. One list file serves every hand-over, so each holds
// the lock "todo.lock" beside it from before it writes the list until the started program has
// taken it (moved it away); the program inherits the lock and keeps it until then, so a
// hand-over that gave up still keeps the next one from writing while its program could take the
// list. A list not taken in time is removed and the hand-over refused: it never reaches another
// run.

// A selection that is refused as a whole; nothing is written and nothing started.
class EHandOverRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The absolute paths of the items; one that is not absolute is taken from the folder `cwd`.
// Refuses a path holding a line break (one line of the list cannot carry it, and its two halves
// could name other files), a URI that is not a local file (also one passed as a plain item, as
// file managers do for remote files), and a URI whose decoding holds a NUL.
std::vector<std::string> HandOverPaths(const std::vector<std::string>& items, bool uris, const std::string& cwd);

// The list file's content for these paths.
std::string HandOverListText(const std::vector<std::string>& paths);

// Starts a program with its arguments without waiting for it; false when it could not start.
using TProgramStarter = std::function<bool(const std::string& program, const std::vector<std::string>& arguments)>;
// Detached, never waited for; the hand-over's lock, while one is being handed on, goes with it.
bool StartDetached(const std::string& program, const std::vector<std::string>& arguments);

// How long a hand-over waits for the one before it, and for its program to take the list.
struct THandOverTimes {
    std::chrono::milliseconds lockWait{60000};
    std::chrono::milliseconds takeWait{30000};
};

// The program to start: the folder that "AppPath" names (or, before the program's first start,
// the running executable's) followed by the program's file name.
std::string HandOverProgram();

// Hands the paths (from HandOverPaths) to the program with the switch (one of "/encrypt",
// "/decrypt", "/shred", "/hide") and returns once the program has taken them. Raises
// EHandOverRefused when an earlier hand-over keeps the lock beyond lockWait or the program does
// not take the list within takeWait, and EFileError when the program is missing or cannot be
// started or the list cannot be written.
void HandOverSelection(const std::string& operation, const std::vector<std::string>& paths,
                       const TProgramStarter& start = StartDetached, const THandOverTimes& times = {});

}  // namespace vantrel
