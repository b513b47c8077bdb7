#pragma once

#include <string>
#include <vector>

#include "platform/Files.h"

namespace vantrel {

// Starts a program with its arguments and does not wait for it: a new session without a
// terminal, input from /dev/null, the rest of the environment inherited. False when it could not
// be started. A detached thread collects the child's end, so none is left as a zombie.
bool StartProcessDetached(const std::string& program, const std::vector<std::string>& arguments);
// The same, and the program inherits the one handle `inherited` (opened inheritable) beside its
// standard ones. On POSIX every descriptor without close-on-exec goes with it anyway; on Windows
// only this handle does, none of the others this process may hold open as inheritable.
bool StartProcessDetachedWith(const std::string& program, const std::vector<std::string>& arguments,
                              TSystemHandle inherited);

// The same, the program looked up in PATH; for optional helpers such as notify-send.
bool StartProcessDetachedFromPath(const std::string& program, const std::vector<std::string>& arguments);

// The arguments this process was started with, its program's name left out, each as given
// (an empty one included).
std::vector<std::string> OwnArguments();

// The real path (links resolved) of the executable that PATH finds under this name, or an
// empty text when none.
std::string FindProgramInPath(const std::string& name);

}  // namespace vantrel
