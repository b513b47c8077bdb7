#pragma once

#include <string>
#include <string_view>

#include "base/SecureMemory.h"

namespace vantrel {

// The Windows ANSI code page that stands for the user's locale (LC_ALL, LC_CTYPE, LANG;
// 1252 when unknown); VANTREL_CODEPAGE overrides it.
int SystemAnsiCodePage();
// The code page VANTREL_CODEPAGE names ("1251" or "CP1251"), or 0 when it names none; whether
// the system knows it is for the caller to ask.
int ForcedCodePage();
// The ANSI code page of a Windows language ID (1031 -> 1252, 1049 -> 1251, ...).
int CodePageOfLanguage(int languageId);

// UTF-8 text to bytes of a code page; a character with no byte there becomes "?".
ByteString Utf8ToAnsi(std::string_view utf8, int codePage);
inline ByteString Utf8ToAnsi(std::string_view utf8) { return Utf8ToAnsi(utf8, SystemAnsiCodePage()); }
std::string AnsiToUtf8(const ByteString& bytes, int codePage);

// Whether a character is a letter (or, with orDigit, a letter or digit) of any script, by the
// system's character tables rather than the user's locale.
bool IsLetterOfAnyScript(char32_t c, bool orDigit);

// Exact UTF-8 to UTF-16, the same on every system: each invalid sequence (a byte that starts
// no character, or a whole overlong, surrogate or too large form) becomes one U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
// Length of the UTF-8 character at the start of s (not empty), or 1 for a byte that starts none.
std::size_t Utf8CharLength(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace vantrel
