#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace vantrel {

// The console a command-line program runs in: the controlling terminal on POSIX, the console
// window (CONIN$, CONOUT$) on Windows. Questions go to it even when the standard streams are
// redirected, so a password is never read from a pipe by mistake.

// Whether the console can be asked.
bool HaveConsole();

// Shows the prompt on the console and reads one line, without its line end; without echo for
// a password (a line break is still shown once it is typed). Nothing when there is no console
// or its input ended (end of file, Ctrl-C on Windows). Every copy of the line made on the way
// is wiped; the text is UTF-8.
std::optional<std::string> AskConsole(const std::string& prompt, bool echo);

// Whether the standard error stream is the console (the progress line is drawn there only).
bool StderrIsConsole();

// The standard output and error streams for UTF-8 text. On a Windows console every character
// is written as such (WriteConsoleW), whatever the console's code page; redirected, the UTF-8
// bytes go out unchanged. On POSIX these are std::cout and std::cerr. The escape "\r\033[K"
// (back to the line's start, clear it) works on both.
std::ostream& ConsoleOut();
std::ostream& ConsoleErr();

// Ctrl-C (on POSIX also SIGTERM, on Windows also Ctrl-Break) no longer ends the process; it is
// counted, and TakeInterrupt tells of it once. The program polls for it.
void InstallInterruptHandler();
bool TakeInterrupt();

}  // namespace vantrel
