/*
 * Checks the exception report hook. After SetExceptionSink installs a sink, each throw is handed
 * to it as a TRaisedException, and a caught exception is reported as well, so the report is made
 * when the exception is raised. The record holds type name, message, whether it derives from
 * std::exception, and the stack of raw addresses, which NameFrame and FormatFrame turn into
 * routine and module names. All tests share the file-level sink state, so the fixture empties the
 * record before each test and removes the sink after it.
 */
#include "platform/ExceptionReport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace vantrel::test {

// Outside any anonymous namespace so that -rdynamic exports it and dladdr can name it.
[[gnu::noinline]] void ThrowFromNamedFrame(const std::string& message) { throw std::runtime_error(message); }

namespace {

// The sink is a free function, so its reports collect in this file-level vector for the tests to
// inspect.
std::vector<TRaisedException> seen;
void Record(const TRaisedException& e) { seen.push_back(e); }

// A sink that raises on its own: its exception must neither escape nor be reported.
int throwingSinkCalls = 0;
// Counts its calls so a test can tell whether it ran once per outside throw and not also for its
// own throw.
void ThrowingSink(const TRaisedException&) {
    ++throwingSinkCalls;
    throw std::logic_error("from the sink");
}

class ExceptionReportTest : public ::testing::Test {
protected:
    void SetUp() override { seen.clear(); }
    // Removing the sink here means a test that fails half-way does not leave reporting on for the
    // tests after it.
    void TearDown() override { SetExceptionSink(nullptr); }
};

// True when any frame's routine name contains the given text. Only the non-Windows branch calls
// it, hence the attribute.
[[maybe_unused]] bool StackNames(const TRaisedException& e, const std::string& routine) {
    for (void* a : e.stack)
        if (NameFrame(a).routine.find(routine) != std::string::npos) return true;
    return false;
}

TEST_F(ExceptionReportTest, CaughtExceptionIsReportedWithItsRaisePoint) {
    SetExceptionSink(&Record);
    try {
        ThrowFromNamedFrame("boom");
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "boom");  // the exception itself is untouched
    }
    // The sink is removed before the checks, so nothing raised while checking ends up in the
    // record.
    SetExceptionSink(nullptr);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].typeName, "std::runtime_error");
    EXPECT_EQ(seen[0].message, "boom");
    EXPECT_TRUE(seen[0].isStdException);
    ASSERT_FALSE(seen[0].stack.empty());
    EXPECT_EQ(seen[0].raiseAddress, seen[0].stack.front());
    const TStackFrame top = NameFrame(seen[0].stack.front());
#ifdef _WIN32
    // A MinGW executable carries no symbols the system's symbol handler reads: frames are
    // named by their module and the offset in it.
    EXPECT_EQ(top.module, "core_tests.exe");
    EXPECT_GT(top.moduleOffset, 0u);
    EXPECT_NE(FormatFrame(top).find(" core_tests.exe +0x"), std::string::npos) << FormatFrame(top);
    EXPECT_GE(seen[0].stack.size(), 3u);  // the callers follow
#else
    // The full demangled signature, including the standard library's spelling of std::string.
    EXPECT_EQ(top.routine,
              "vantrel::test::ThrowFromNamedFrame(std::__cxx11::basic_string<char, std::char_traits<char>, "
              "std::allocator<char> > const&)");
    EXPECT_FALSE(top.module.empty());
    EXPECT_NE(FormatFrame(top).find(" vantrel::test::ThrowFromNamedFrame("), std::string::npos) << FormatFrame(top);
    // The callers follow, outermost last.
    EXPECT_TRUE(StackNames(seen[0], "testing::Test::Run"));
#endif
}

TEST_F(ExceptionReportTest, RuntimeLibraryThrowsAndNonStandardObjectsToo) {
    SetExceptionSink(&Record);
    // A throw from inside the runtime library is reported as well, with "stoi" as its message.
    EXPECT_THROW((void)std::stoi("not a number"), std::invalid_argument);
    try {
        // A thrown int has a type name of "int", no message and no std::exception flag.
        throw 42;
    } catch (int) {
    }
    SetExceptionSink(nullptr);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].typeName, "std::invalid_argument");
    EXPECT_EQ(seen[0].message, "stoi");
    EXPECT_EQ(seen[1].typeName, "int");
    EXPECT_FALSE(seen[1].isStdException);
    EXPECT_EQ(seen[1].message, "");
}

TEST_F(ExceptionReportTest, SinkThatRaisesIsContained) {
    throwingSinkCalls = 0;
    SetExceptionSink(&ThrowingSink);
    EXPECT_THROW(ThrowFromNamedFrame("outer"), std::runtime_error);
    EXPECT_THROW(ThrowFromNamedFrame("again"), std::runtime_error);
    // Two calls, one per outside throw: the sink's own logic_error was neither reported back to it
    // nor allowed to replace the runtime_error the caller catches.
    EXPECT_EQ(throwingSinkCalls, 2);
}

bool gateOpen = false;
// Gate for SetExceptionSink's second argument: reports pass only while it returns true.
bool Gate() { return gateOpen; }

TEST_F(ExceptionReportTest, NothingIsRecordedWithoutSinkOrWhileTheGateIsShut) {
    // No sink is set at this point, because TearDown cleared it, and the emptiness check after the
    // shut gate covers this throw too.
    EXPECT_THROW(ThrowFromNamedFrame("quiet"), std::runtime_error);
    gateOpen = false;
    SetExceptionSink(&Record, &Gate);
    EXPECT_THROW(ThrowFromNamedFrame("shut"), std::runtime_error);
    EXPECT_TRUE(seen.empty());
    gateOpen = true;
    EXPECT_THROW(ThrowFromNamedFrame("open"), std::runtime_error);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, "open");
}

void PrintingSink(const TRaisedException& e) {
    std::fprintf(stderr, "reported %s: %s\n", e.typeName.c_str(), e.message.c_str());
}

TEST_F(ExceptionReportTest, UncaughtExceptionOnAnotherThreadIsReportedBeforeTheEnd) {
    // The "threadsafe" style re-runs the test binary for the death statement, which matters here
    // because the statement starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Nobody catches the thread's exception, so the process ends. The expected stderr text can
    // only appear if the sink ran before the end.
    EXPECT_DEATH(
        {
            SetExceptionSink(&PrintingSink);
            std::thread([] { ThrowFromNamedFrame("nobody catches this"); }).join();
        },
        "reported std::runtime_error: nobody catches this");
}

}  // namespace
}  // namespace vantrel::test
