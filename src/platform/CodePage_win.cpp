#include <windows.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "base/SecureMemory.h"
#include "platform/CodePage.h"

namespace vantrel {

namespace {

void CheckCodePage(int codePage) {
    if (codePage <= 0 || !::IsValidCodePage(UINT(codePage)))
        throw std::runtime_error("code page " + std::to_string(codePage) + " is not installed");
}

// Invalid sequences become U+FFFD, as the system does without MB_ERR_INVALID_CHARS.
std::wstring WideFrom(std::string_view text, UINT codePage) {
    if (text.empty()) return {};
    const int n = ::MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(std::size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) ::MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), wide.data(), n);
    return wide;
}

}  // namespace

int SystemAnsiCodePage() {
    if (const int forced = ForcedCodePage(); forced > 0 && ::IsValidCodePage(UINT(forced))) return forced;
    return int(::GetACP());
}

int CodePageOfLanguage(int languageId) {
    DWORD codePage = 0;
    const LCID locale = MAKELCID(LANGID(languageId), SORT_DEFAULT);
    // A language without a code page of its own (Unicode-only ones report 0) takes the default.
    if (::GetLocaleInfoW(locale, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                         reinterpret_cast<LPWSTR>(&codePage), sizeof codePage / sizeof(wchar_t)) == 0 ||
        codePage == 0 || codePage == CP_ACP)
        return 1252;
    return int(codePage);
}

ByteString Utf8ToAnsi(std::string_view utf8, int codePage) {
    CheckCodePage(codePage);
    std::wstring wide = WideFrom(utf8, CP_UTF8);
    if (wide.empty()) return {};
    // No ANSI code page holds a character beyond the first plane; the system would give one
    // "?" for each of its two UTF-16 units, the user typed one character.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const bool pair = i + 1 < wide.size() && wide[i] >= 0xD800 && wide[i] <= 0xDBFF && wide[i + 1] >= 0xDC00 &&
                          wide[i + 1] <= 0xDFFF;
        wide[kept++] = pair ? L'?' : wide[i];
        if (pair) ++i;
    }
    SecureZero(wide.data() + kept, (wide.size() - kept) * sizeof(wchar_t));
    wide.resize(kept);
    // No best fit: a character without a byte of its own becomes "?", never a look-alike
    // ("ł" is not "l" in a password).
    const DWORD flags = (codePage == CP_UTF7 || codePage == CP_UTF8 || codePage == 54936 || codePage == 50220 ||
                         codePage == 50221 || codePage == 50222 || codePage == 50225 || codePage == 50227 ||
                         codePage == 50229 || (codePage >= 57002 && codePage <= 57011))
                            ? 0
                            : WC_NO_BEST_FIT_CHARS;
    const char* fallback = flags ? "?" : nullptr;
    const int n =
        ::WideCharToMultiByte(UINT(codePage), flags, wide.data(), int(wide.size()), nullptr, 0, fallback, nullptr);
    std::string out(std::size_t(n > 0 ? n : 0), '\0');
    if (n > 0)
        ::WideCharToMultiByte(UINT(codePage), flags, wide.data(), int(wide.size()), out.data(), n, fallback, nullptr);
    ByteString bytes(out.begin(), out.end());
    // A typed password, in both forms.
    SecureZero(out.data(), out.size());
    SecureZero(wide.data(), wide.size() * sizeof(wchar_t));
    return bytes;
}

std::string AnsiToUtf8(const ByteString& bytes, int codePage) {
    CheckCodePage(codePage);
    const std::wstring wide = WideFrom(bytes.View(), UINT(codePage));
    return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

bool IsLetterOfAnyScript(char32_t c, bool orDigit) {
    // The system's tables classify UTF-16 units; beyond the first plane every character counts.
    if (c >= 0x10000) return c <= 0x10FFFF;
    const wchar_t unit = wchar_t(c);
    WORD type = 0;
    if (!::GetStringTypeW(CT_CTYPE1, &unit, 1, &type)) return false;
    return (type & C1_ALPHA) || (orDigit && (type & C1_DIGIT));
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    if (utf16.empty()) return {};
    const auto* wide = reinterpret_cast<const wchar_t*>(utf16.data());
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide, int(utf16.size()), nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(n > 0 ? n : 0), '\0');
    if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, wide, int(utf16.size()), out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace vantrel
