// vantrel-cli --key-file reads a password file as the window's "..." button does: every line,
// each followed by CR LF, whatever the file's encoding.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "TestFolder.h"

namespace vantrel {
namespace {

// Runs vantrel-cli through the shell with code page 1252 set in its environment, standard input
// from /dev/null and standard error merged into the captured text. setsid -w starts it in a new
// session and waits for it, so pclose returns its status. The result is the exit code, or -1 when
// the program did not exit normally, e.g. when a signal ended it.
int CliStatus(const std::string& args, std::string* output = nullptr) {
    const std::string command =
        "VANTREL_CODEPAGE=1252 setsid -w " + std::string(VANTREL_BIN_DIR) + "/vantrel-cli " + args + " </dev/null 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    const int raw = ::pclose(pipe);
    if (output) *output = out;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(CliKeyFile, SameLinesInAnotherEncodingOpenTheFileAndTheFirstLineAloneDoesNot) {
    using namespace std::string_literals;
    test::TestFolder dir;
    // Both key files hold the lines "a" and "b": the UTF-8 one with a BOM and no final newline,
    // the UTF-16LE one with a BOM and CR LF ends. They must give the same key, so the file
    // encrypted with one opens with the other.
    const std::string plain = dir.Write("data/note.txt", "secret contents");
    const std::string utf8 = dir.Write("k-utf8.txt",
                                       "\xEF\xBB\xBF"
                                       "a\nb"s);
    const std::string utf16 = dir.Write("k-utf16.txt",
                                        "\xFF\xFE"
                                        "a\0\r\0\n\0b\0\r\0\n\0"s);
    const std::string firstLine = dir.Write("first.txt", "a\n");

    std::string out;
    // --delete-source removes note.txt, so its reappearance later shows that a decryption wrote
    // it.
    ASSERT_EQ(CliStatus("encrypt --delete-source --key-file '" + utf8 + "' '" + plain + "'", &out), 0) << out;
    ASSERT_TRUE(std::filesystem::exists(plain + ".enc"));

    // The password "a" alone must be refused, and no note.txt may be left behind.
    EXPECT_NE(CliStatus("decrypt --password-file '" + firstLine + "' '" + plain + ".enc'", &out), 0) << out;
    EXPECT_FALSE(std::filesystem::exists(plain));

    ASSERT_EQ(CliStatus("decrypt --key-file '" + utf16 + "' '" + plain + ".enc'", &out), 0) << out;
    EXPECT_EQ(dir.Read("data/note.txt"), "secret contents");

    // Both key options at once are a usage error, exit 2; the target "x" does not exist and is
    // never reached.
    EXPECT_EQ(CliStatus("decrypt --key-file '" + utf16 + "' --password-file '" + firstLine + "' x", &out), 2) << out;
}

}  // namespace
}  // namespace vantrel
