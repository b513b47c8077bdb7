#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// Command-line activation, engine side: the program's arguments, the list file "todo" that the
// context-menu hand-over writes into the data folder, the paths read from it (CmdLineFiles) and
// the flag that remembers that a wizard was opened from the command line.
//
// Everything here but IsActivatedFromCommandLine belongs to the GUI thread; the flag may be
// read from any thread (a worker's finish looks at it).

// The program's arguments, its own path excluded, in order: the process's command line, unless
// SetProgramArguments replaced them.
std::vector<std::string> ProgramArguments();
// Replaces the arguments the program looks at (the main routine may hand over argv; tests).
void SetProgramArguments(std::vector<std::string> arguments);
// Back to the process's own command line.
void ResetProgramArguments();

// The data folder followed by "todo".
std::string CmdLineListFile();
// Beside it: the lock that a hand-over holds from writing the list until the program it
// started has taken it.
std::string CmdLineListLockFile();
// The environment variable through which a hand-over names the descriptor of that lock,
// which the started program inherits and closes once it has taken the list.
constexpr const char* kHandOverLockVariable = "VANTREL_HANDOVER_LOCK";
// Whether an argument is one of the switches that come with a list file.
bool IsHandOverSwitch(std::string_view argument);
// The program's one taking of the list file, at start-up when a hand-over switch is among
// its arguments: the file is moved aside (so no later run, and no later hand-over, finds it),
// read, and deleted, and an inherited hand-over lock is released. Once only: later calls do
// nothing until DropCommandLineList.
void TakeCommandLineList();
// The command-line activation is over: the taken list is dropped, so no later wizard loads it.
void DropCommandLineList();

// Splits the bytes of a list file into paths. A byte-order mark gives the encoding (UTF-8,
// UTF-16LE, UTF-16BE); without one the bytes are text in the system's ANSI code page. Lines end
// with CR LF, LF or CR. After a UTF-8 mark the bytes of a line are kept as they are, so a file
// name that is not valid UTF-8 survives. Empty lines, and lines holding a NUL character (no file
// name can, and the system would cut the name there), are left out.
std::vector<std::string> ParseCommandLineList(std::string_view bytes);

// The paths handed over by the command line. Empty after InitCmdLineFiles (start-up) and after
// DoneCmdLineFiles (shutdown).
std::vector<std::string>& CmdLineFiles();
void InitCmdLineFiles();
void DoneCmdLineFiles();
// Hands the paths to the run they were loaded for and empties the list, so that no later run
// takes them again: StartOperation(..., TakeCmdLineFiles(), ...).
std::vector<std::string> TakeCmdLineFiles();
// Drops the paths (a wizard ended without a run).
void ClearCmdLineFiles();

// Puts the taken list into CmdLineFiles: its lines first, the entries held before after them.
// The list is taken (TakeCommandLineList) if it was not yet. A list that could not be taken
// or read raises EFileError and leaves CmdLineFiles as it was.
void LoadCommandLineFiles();

// False at start; set once a wizard has been activated from the command line, never cleared by
// the program (the setter takes false only for tests).
bool IsActivatedFromCommandLine();
void SetActivatedFromCommandLine(bool activated = true);

}  // namespace vantrel
