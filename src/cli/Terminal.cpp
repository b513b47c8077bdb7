/*
 * Talks to the process's controlling terminal and opens /dev/tty for each question, so prompts and
 * answers do not pass through redirected standard streams. AskHidden turns echo off for one line
 * and restores the earlier settings before it returns, while AskVisible leaves echo as it is. Both
 * stop at a newline and drop a trailing CR. FirstLineOf reads a file's first line through a stack
 * buffer that it wipes afterwards.
 */
#include "cli/Terminal.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "base/SecureMemory.h"

namespace vantrel::cli {

bool HaveTerminal() {
    // O_CLOEXEC keeps the descriptor from being inherited by any program this process executes.
    int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

std::optional<std::string> AskHidden(const std::string& prompt) {
    int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    (void)!::write(fd, prompt.data(), prompt.size());
    termios old{};
    // Echo is changed only when fd really is a terminal; otherwise the line is read as it comes.
    const bool isTty = ::tcgetattr(fd, &old) == 0;
    if (isTty) {
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // ECHONL still echoes the newline, so the cursor moves on after the hidden answer.
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    std::string line;
    line.reserve(256);
    char c;
    bool gotAny = false;
    // The input is read one byte at a time, so nothing past the newline is taken from the
    // terminal; end of input or a read error ends the line.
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
    // The last byte read is cleared from the stack.
    c = 0;
    // The old settings are restored before close, also when the input ended early.
    if (isTty) ::tcsetattr(fd, TCSAFLUSH, &old);
    ::close(fd);
    // Nothing read at all means the input has ended, which gives nothing; an empty line gives an
    // empty string.
    if (!gotAny) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::optional<std::string> AskVisible(const std::string& prompt) {
    int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    (void)!::write(fd, prompt.data(), prompt.size());
    std::string line;
    char c;
    bool gotAny = false;
    while (::read(fd, &c, 1) == 1) {
        gotAny = true;
        if (c == '\n') break;
        line += c;
    }
    ::close(fd);
    if (!gotAny) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::optional<std::string> FirstLineOf(const std::string& path) {
    // The stream reads through a buffer of ours, wiped afterwards; the line has room for any
    // password a person types, so it is not reallocated on the way.
    char buffer[4096];
    std::optional<std::string> line;
    {
        std::ifstream in;
        in.rdbuf()->pubsetbuf(buffer, sizeof buffer);
        in.open(path, std::ios::binary);
        if (in) {
            line.emplace();
            line->reserve(sizeof buffer);
            std::getline(in, *line);
            if (!line->empty() && line->back() == '\r') line->pop_back();
        }
    }
    SecureZero(buffer, sizeof buffer);
    return line;
}

bool StderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace vantrel::cli
