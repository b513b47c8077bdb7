#include "platform/Process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "TestFolder.h"
#include "platform/Files.h"
#include "platform/Folders.h"

namespace vantrel {
namespace {

#ifdef _WIN32
// Windows has no shell to echo the arguments: this test program, started again with the
// variable below, writes the arguments it was given and ends before any test runs.
constexpr char kEchoVariable[] = "VANTREL_TEST_ECHO_ARGUMENTS_TO";
const bool kEchoed = [] {
    const char* out = std::getenv(kEchoVariable);
    if (!out || !*out) return false;
    std::string text;
    for (const auto& argument : OwnArguments()) text += argument + "|";
    const std::string part = std::string(out) + ".part";
    std::ofstream(test::U8Path(part), std::ios::binary) << text;
    std::filesystem::rename(test::U8Path(part), test::U8Path(out));
    std::exit(0);
}();
#endif

TEST(StartProcessDetached, StartsWithTheArgumentsAsGivenAndReportsAMissingProgram) {
    test::TestFolder dir;
    const std::string out = dir.File("out");
#ifdef _WIN32
    // Quotes, a trailing backslash and an empty argument are where the command line's
    // quoting rules bite.
    const std::vector<std::string> given = {"a b", "-x", "'q'", "say \"hi\"", "C:\\dir\\", "", "\xD0\x96 \xC3\xA4"};
    ::setenv(kEchoVariable, out.c_str(), 1);
    const bool started = StartProcessDetached(ExecutablePath(), given);
    ::unsetenv(kEchoVariable);
    ASSERT_TRUE(started);
    std::string expected;
    for (const auto& argument : given) expected += argument + "|";
#else
    ASSERT_TRUE(StartProcessDetached(
        "/bin/sh", {"-c", "printf '%s|' \"$@\" > \"$0.part\"; mv \"$0.part\" \"$0\"", out, "a b", "-x", "'q'"}));
    const std::string expected = "a b|-x|'q'|";
#endif
    for (int i = 0; i < 1000 && !FileExists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(dir.Read(out), expected);

    EXPECT_FALSE(StartProcessDetached(dir.File("missing"), {}));
    EXPECT_FALSE(StartProcessDetachedFromPath("vantrel-no-such-program", {}));
}

TEST(OwnArguments, AreTheArgumentsThisProcessWasStartedWith) {
    std::vector<std::string> given = ::testing::internal::GetArgvs();
    ASSERT_FALSE(given.empty());
    given.erase(given.begin());
    EXPECT_EQ(OwnArguments(), given);
}

}  // namespace
}  // namespace vantrel
