#pragma once

#include <string>
#include <string_view>

#include "base/WideText.h"

// The UTF-8 we hold, as the UTF-16 that the W functions take, and back. Only the Windows side of
// the platform layer includes this: wchar_t is 16 bits there.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "WinText.h is for Windows, where wchar_t is UTF-16");

namespace vantrel {

// The wide form of a UTF-8 (or WTF-8) name. Bytes that are not UTF-8 give an empty text rather
// than a guess: a name nobody wrote must not reach the system, and every W function refuses an
// empty name (ERROR_PATH_NOT_FOUND), so the caller's failure path runs as for a missing file.
inline std::wstring WideName(std::string_view utf8) {
    std::u16string u16;
    if (!Utf16FromUtf8(utf8, u16)) return {};
    return std::wstring(reinterpret_cast<const wchar_t*>(u16.data()), u16.size());
}

// The UTF-8 of a name the system gave; unpaired surrogates come back as WTF-8, so the name goes
// back to the system unchanged.
inline std::string Utf8Name(std::wstring_view wide) {
    return Utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

}  // namespace vantrel
