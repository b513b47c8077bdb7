#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vantrel {

// Between the UTF-8 the program holds and the UTF-16 that Windows' W functions take. Windows
// names may hold unpaired surrogates, which UTF-8 cannot carry; they travel as WTF-8 (the
// surrogate's own three-byte form), so every name read from the system goes back unchanged.

// The UTF-16 of text. False, with out unspecified, when text holds bytes that are neither
// UTF-8 nor such a surrogate form: a name the system could not be given.
bool Utf16FromUtf8(std::string_view text, std::u16string& out);

// The UTF-8 (WTF-8 for unpaired surrogates) of a UTF-16 text; never fails.
std::string Utf8FromUtf16(std::u16string_view text);

// The pieces both these and the code-page conversions are made of. A code point past U+FFFF
// becomes a surrogate pair; a surrogate is written as it comes (WTF-8), so a caller that wants
// strict UTF-8 replaces it first.
void AppendUtf8(std::string& out, char32_t cp);
void AppendUtf16(std::u16string& out, char32_t cp);
// The code point at text[i], a surrogate pair joined; i moves past it. An unpaired surrogate
// comes back as itself.
char32_t NextUtf16(std::u16string_view text, std::size_t& i);

}  // namespace vantrel
