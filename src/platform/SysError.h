#pragma once

#include <string>

namespace vantrel {

// The system's text for an error number, framed as "Error #%d %s".
std::string FormatSysError(int code);
// The same text alone, without the frame or a closing full stop. Safe on any thread, where
// strerror may hand out one shared buffer.
std::string SysErrorText(int code);
// The system's own text as it hands it out, with its line break and full stop; what the two
// above are made from.
std::string SystemErrorMessage(int code);

}  // namespace vantrel
