/*
 * Checks that Utf8FromUtf16 and Utf16FromUtf8 carry any UTF-16 text through UTF-8 and back
 * unchanged, lone surrogates included. The reverse direction must report false for bytes that are
 * not UTF-8: Latin-1, an overlong form, a value above U+10FFFF and a sequence cut short.
 */
#include "base/WideText.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

TEST(WideText, RoundTripsEveryPlaneAndUnpairedSurrogates) {
    const std::u16string cases[] = {
        u"",
        u"plain.txt",
        u"\u0424\u0430\u0439\u043b \u03b1\u03b2\u03b3.txt",  // Cyrillic and Greek
        u"\U0001F512 lock",                                  // a pair
        std::u16string(1, char16_t(0xD800)) + u"x",          // lone high surrogate
        u"x" + std::u16string(1, char16_t(0xDC00)),          // lone low surrogate
        std::u16string{char16_t(0xDC00), char16_t(0xD800)},  // reversed pair: two lone ones
    };
    for (const auto& wide : cases) {
        std::u16string back;
        ASSERT_TRUE(Utf16FromUtf8(Utf8FromUtf16(wide), back));
        EXPECT_EQ(back, wide);
    }
    // A surrogate pair is joined into one four-byte sequence, not written as two halves.
    EXPECT_EQ(Utf8FromUtf16(u"\u00e4\U0001F512"), "\xC3\xA4\xF0\x9F\x94\x92");
}

TEST(WideText, RefusesBytesThatAreNotUtf8) {
    std::u16string out;
    for (const char* bad : {"\xE9t\xE9", "\xC0\xAF", "\xF4\x90\x80\x80", "ab\xE2\x82"})
        EXPECT_FALSE(Utf16FromUtf8(bad, out)) << bad;
}

}  // namespace
}  // namespace vantrel
