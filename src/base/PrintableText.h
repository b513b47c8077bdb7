#pragma once

#include <string>
#include <string_view>

namespace vantrel {

// A file name as a message may show it: control characters (C0, DEL, C1), the characters
// that turn or break a line's direction (bidirectional marks, embeddings, overrides and
// isolates, the line and paragraph separators) and bytes that are not UTF-8 are written as
// escapes ("\n", "\t", "\x07", "\u202E", "\xE9"), so that a name can neither ring the
// terminal, move its cursor, rewrite what it shows nor pass for two lines. Everything else,
// valid UTF-8 in any script, stays as it is. The escape is plain ASCII, so escaping twice
// changes nothing more.
std::string PrintableName(std::string_view name);

// The same for a whole message on its way out (stderr, a message box, a label), except that
// the message's own line breaks stay: a name inside it was escaped where it entered, so a
// line break still standing there belongs to the text.
std::string PrintableMessage(std::string_view message);

}  // namespace vantrel
