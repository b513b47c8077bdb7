#include "base/PrintableText.h"

#include <cstdint>
#include <cstdio>

namespace vantrel {

const char* LineControlEscape(char32_t cp) {
    switch (cp) {
        case '\n': return "\\n";
        case '\t': return "\\t";
        case '\r': return "\\r";
        default: return nullptr;
    }
}

namespace {

std::string Escape(std::string_view text, bool keepLineBreaks) {
    std::string out;
    out.reserve(text.size());
    char buf[12];
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(text, i, cp);
        // Only the first byte is escaped and decoding resumes at the next byte, so the broken
        // sequence C3 41 yields "\xC3A".
        if (length == 0) {
            std::snprintf(buf, sizeof buf, "\\x%02X", unsigned(std::uint8_t(text[i])));
            out += buf;
            ++i;
            continue;
        }
        if (cp < 0x20 || cp == 0x7F) {
            if (cp == '\n' && keepLineBreaks)
                out += '\n';
            else if (const char* escape = LineControlEscape(cp))
                out += escape;
            else {
                std::snprintf(buf, sizeof buf, "\\x%02X", unsigned(cp));
                out += buf;
            }
        } else if (IsDeceptiveCharacter(cp)) {
            std::snprintf(buf, sizeof buf, "\\u%04X", unsigned(cp));
            out += buf;
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
    }
    return out;
}

}  // namespace

std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& cp) {
    const auto b0 = std::uint8_t(text[i]);
    std::size_t length;
    char32_t min;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        length = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text is invalid rather than read past the end.
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = std::uint8_t(text[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below the minimum 0x80), values past U+10FFFF
    // and UTF-16 surrogates.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

bool IsDeceptiveCharacter(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) ||       // C0, DEL, C1
           cp == 0x061C || cp == 0x200E || cp == 0x200F ||  // bidirectional marks
           (cp >= 0x2028 && cp <= 0x202E) ||                // line/paragraph separators, embeddings, overrides
           (cp >= 0x2066 && cp <= 0x2069);                  // isolates
}

std::string PrintableName(std::string_view name) { return Escape(name, false); }

std::string PrintableMessage(std::string_view message) { return Escape(message, true); }

}  // namespace vantrel
