#include <gtest/gtest.h>

#include <string>

#include "base/PrintableText.h"
#include "i18n/MessageFormat.h"

namespace vantrel {
namespace {

struct Case {
    std::string name;
    std::string shown;
};

class PrintableNameTest : public ::testing::TestWithParam<Case> {};

TEST_P(PrintableNameTest, ShowsControlsAsEscapesAndKeepsTheRest) {
    EXPECT_EQ(PrintableName(GetParam().name), GetParam().shown);
    // Backslash itself stays as it is in these cases, which is why a second pass over the output
    // changes nothing.
    EXPECT_EQ(PrintableName(GetParam().shown), GetParam().shown) << "escaping twice changes nothing more";
}

INSTANTIATE_TEST_SUITE_P(
    Names, PrintableNameTest,
    ::testing::Values(Case{"plain.txt", "plain.txt"},
                      Case{"Grüße – Привет 日本.txt", "Grüße – Привет 日本.txt"},  // valid UTF-8 stays
                      Case{"bell\a.txt", "bell\\x07.txt"}, Case{"two\nlines\r\tx", "two\\nlines\\r\\tx"},
                      Case{"\x1b]0;owned\x07\x1b[2J",
                           "\\x1B]0;owned\\x07\\x1B[2J"},  // title and clear-screen sequences
                      Case{"del\x7f", "del\\x7F"},
                      Case{"c1\xc2\x9b"
                           "31m",
                           "c1\\u009B31m"},                                          // CSI as a C1 control
                      Case{"evil\xe2\x80\xaetxt.exe", "evil\\u202Etxt.exe"},         // right-to-left override
                      Case{"iso\xe2\x81\xa6x\xe2\x80\xa8y", "iso\\u2066x\\u2028y"},  // isolate, line separator
                      Case{"caf\xe9.txt", "caf\\xE9.txt"},                           // Latin-1, not UTF-8
                      Case{"cut\xe2\x82", "cut\\xE2\\x82"},                          // a sequence cut short
                      Case{"over\xc0\xaf", "over\\xC0\\xAF"},                        // overlong "/"
                      Case{"sur\xed\xa0\x80", "sur\\xED\\xA0\\x80"},                 // a surrogate
                      Case{std::string("nul\0x", 5), "nul\\x00x"}));

TEST(PrintableMessage, KeepsTheMessagesOwnLineBreaksOnly) {
    // Only the bare line break survives; the bell, the carriage return and the stray FF byte are
    // escaped.
    EXPECT_EQ(PrintableMessage("First line\nsecond \a line\r\xff"), "First line\nsecond \\x07 line\\r\\xFF");
}

TEST(PrintableMessage, ANameInAMessageCannotPassForALineOfIt) {
    // The %s argument is escaped as it is put in, while the format's own line break stays, so the
    // result is already what PrintableMessage would make of it.
    const std::string message =
        FormatMessageText("Encryption algorithm for %s not found\nRun %d", {"/tmp/x\nRun 2\a", "1"});
    EXPECT_EQ(message, "Encryption algorithm for /tmp/x\\nRun 2\\x07 not found\nRun 1");
    EXPECT_EQ(PrintableMessage(message), message);
}

}  // namespace
}  // namespace vantrel
