/*
 * Talks to the controlling terminal through /dev/tty, opened anew on each call, so prompts and
 * answers bypass redirected standard streams. Interrupts only set a flag from the signal handler,
 * which TakeInterrupt reads and clears, so polling means something only after
 * InstallInterruptHandler has run.
 */
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <iostream>

#include "base/SecureMemory.h"
#include "platform/Console.h"

namespace vantrel {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void OnInterrupt(int) { g_interrupted = 1; }

}  // namespace

bool HaveConsole() {
    int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

std::optional<std::string> AskConsole(const std::string& prompt, bool echo) {
    int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    (void)!::write(fd, prompt.data(), prompt.size());
    termios old{};
    // Echo is turned off only when the terminal settings could be read, so old is valid whenever
    // it is restored.
    const bool quiet = !echo && ::tcgetattr(fd, &old) == 0;
    if (quiet) {
        termios noEcho = old;
        noEcho.c_lflag &= ~tcflag_t(ECHO);
        // ECHONL still shows the newline the user presses while the typed characters stay hidden.
        noEcho.c_lflag |= ECHONL;
        ::tcsetattr(fd, TCSAFLUSH, &noEcho);
    }
    std::string line;
    line.reserve(256);
    char c;
    bool gotAny = false;
    // A read returning 0 (end of file) or an error ends the loop as a newline does.
    while (::read(fd, &c, 1) == 1) {
        gotAny = true;
        if (c == '\n') break;
        if (line.size() == line.capacity()) {
            // Grown by hand, so the block let go holds no part of the password.
            std::string bigger;
            bigger.reserve(line.capacity() * 2);
            bigger = line;
            SecureZero(line.data(), line.size());
            line.swap(bigger);
        }
        line += c;
    }
    // Wipes the last byte read, which may be a character of the password.
    c = 0;
    if (quiet) ::tcsetattr(fd, TCSAFLUSH, &old);
    ::close(fd);
    // An empty line typed with Enter is still an answer; only input that ended before any byte
    // gives nothing.
    if (!gotAny) return std::nullopt;
    // Drops a carriage return from a CRLF line end: "abc\r\n" gives "abc".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

bool StderrIsConsole() { return ::isatty(STDERR_FILENO) == 1; }

std::ostream& ConsoleOut() { return std::cout; }

std::ostream& ConsoleErr() { return std::cerr; }

void InstallInterruptHandler() {
    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
}

bool TakeInterrupt() {
    if (!g_interrupted) return false;
    g_interrupted = 0;
    return true;
}

}  // namespace vantrel
