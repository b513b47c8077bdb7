/*
 * Converts between UTF-8 and UTF-16 in the WTF-8 manner, so that unpaired surrogates survive both
 * ways. Utf16FromUtf8 takes each strict UTF-8 sequence or, failing that, a three-byte encoded
 * surrogate, and returns false at the first byte that neither accepts. Utf8FromUtf16 joins valid
 * pairs with NextUtf16 and writes any lone surrogate in its three-byte form.
 */
#include "base/WideText.h"

#include <cstdint>

#include "base/PrintableText.h"

namespace vantrel {

namespace {

// A surrogate written as UTF-8 would write any other three-byte character; strict UTF-8
// refuses it, WTF-8 keeps it.
std::size_t DecodeSurrogateForm(std::string_view text, std::size_t i, char32_t& cp) {
    if (i + 3 > text.size()) return 0;
    const auto b0 = std::uint8_t(text[i]), b1 = std::uint8_t(text[i + 1]), b2 = std::uint8_t(text[i + 2]);
    // ED followed by A0..BF is exactly the range U+D800..U+DFFF, which strict decoding refused: ED
    // A0 80 gives 0xD800.
    if (b0 != 0xED || (b1 & 0xE0) != 0xA0 || (b2 & 0xC0) != 0x80) return 0;
    cp = 0xD000 | char32_t(b1 & 0x3F) << 6 | char32_t(b2 & 0x3F);
    return 3;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | cp >> 6);
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | cp >> 12);
        out += char(0x80 | (cp >> 6 & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | cp >> 18);
        out += char(0x80 | (cp >> 12 & 0x3F));
        out += char(0x80 | (cp >> 6 & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000) {
        // For example, U+1F600 minus 0x10000 is 0xF600, which gives D83D DE00.
        cp -= 0x10000;
        out += char16_t(0xD800 | cp >> 10);
        out += char16_t(0xDC00 | (cp & 0x3FF));
    } else {
        out += char16_t(cp);
    }
}

char32_t NextUtf16(std::u16string_view text, std::size_t& i) {
    char32_t cp = text[i++];
    // A high surrogate not followed by a low one is returned alone, and so is a lone low
    // surrogate.
    if (cp >= 0xD800 && cp <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF)
        cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i++] - 0xDC00);
    return cp;
}

bool Utf16FromUtf8(std::string_view text, std::u16string& out) {
    out.clear();
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        std::size_t length = DecodeUtf8(text, i, cp);
        if (length == 0) length = DecodeSurrogateForm(text, i, cp);
        if (length == 0) return false;
        AppendUtf16(out, cp);
        i += length;
    }
    return true;
}

std::string Utf8FromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size();) AppendUtf8(out, NextUtf16(text, i));  // unpaired: WTF-8
    return out;
}

}  // namespace vantrel
