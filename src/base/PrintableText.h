#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vantrel {

// Length and code point of the strict UTF-8 sequence at text[i]; 0 when it is not a valid
// one (stray continuation byte, overlong form, surrogate, beyond U+10FFFF, cut short).
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& cp);

// Characters that make a name show other than it is: C0 and C1 controls, DEL, the line and
// paragraph separators, and the bidirectional marks, embeddings, overrides and isolates
// (U+202E shows "txt.exe" as "exe.txt").
bool IsDeceptiveCharacter(char32_t cp);

// The backslash escape of a line feed, tab or carriage return ("\n", "\t", "\r"); nullptr for
// any other character.
const char* LineControlEscape(char32_t cp);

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
