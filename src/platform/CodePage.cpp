// The conversions whose result must not depend on the system: the name checksum of an .enc
// file is taken over the UTF-16 of its name, so a file written on one system opens on the other.
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/WideText.h"
#include "platform/CodePage.h"

namespace vantrel {

// Length of the UTF-8 character at the start of s, or 1 for a byte that starts none.
std::size_t Utf8CharLength(std::string_view s) {
    const auto lead = static_cast<unsigned char>(s[0]);
    std::size_t len = lead < 0xC2 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 1;
    if (len > s.size()) return 1;
    for (std::size_t i = 1; i < len; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 1;
    return len;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t len = Utf8CharLength(utf8.substr(i));
        const auto lead = static_cast<unsigned char>(utf8[i]);
        char32_t c = 0xFFFD;
        if (len == 1) {
            if (lead < 0x80) c = lead;
        } else {
            c = lead & (0x7F >> len);
            for (std::size_t k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
            // Overlong forms, surrogates and values past U+10FFFF are not characters.
            static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
            if (c < kMin[len] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
        }
        AppendUtf16(out, c);
        i += len;
    }
    return out;
}

int ForcedCodePage() {
    const char* forced = std::getenv("VANTREL_CODEPAGE");
    if (!forced || !*forced) return 0;
    std::string_view text = forced;
    if (text.size() > 2 && (text[0] == 'C' || text[0] == 'c') && (text[1] == 'P' || text[1] == 'p'))
        text.remove_prefix(2);
    if (text.empty() || text.size() > 5) return 0;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace vantrel
