#include "app/CmdLineActivate.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <iterator>
#include <optional>

#include "app/AppFolders.h"
#include "base/SecureMemory.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/TextFile.h"

namespace vantrel {

namespace {

std::optional<std::vector<std::string>> givenArguments;
std::vector<std::string> cmdLineFiles;
std::atomic<bool> activatedFromCommandLine{false};

// A list of paths is a few kilobytes; anything near this is not one.
constexpr std::int64_t kMaxListBytes = 16 << 20;

// What TakeCommandLineList found: the bytes of the list, or why there are none.
bool listTaken = false;
std::optional<std::string> takenList;
std::string takeError;
int takeErrorCode = 0;

// Skips empty lines and any line that holds a NUL byte, so blank lines add no entry.
void AddLine(std::vector<std::string>& lines, std::string_view line) {
    if (line.empty() || line.find('\0') != std::string_view::npos) return;
    lines.emplace_back(line);
}

}  // namespace

// Arguments given through SetProgramArguments replace the process's own until
// ResetProgramArguments.
std::vector<std::string> ProgramArguments() { return givenArguments ? *givenArguments : OwnArguments(); }

void SetProgramArguments(std::vector<std::string> arguments) { givenArguments = std::move(arguments); }

void ResetProgramArguments() { givenArguments.reset(); }

std::string CmdLineListFile() { return GetDataFolder() + "todo"; }

std::string CmdLineListLockFile() { return GetDataFolder() + "todo.lock"; }

bool IsHandOverSwitch(std::string_view argument) {
    return argument == "/encrypt" || argument == "/decrypt" || argument == "/shred" || argument == "/hide";
}

void TakeCommandLineList() {
    // The list is taken only once until InitCmdLineFiles or DropCommandLineList clears listTaken;
    // failures are recorded in takeError and takeErrorCode, not thrown.
    if (listTaken) return;
    listTaken = true;
    takenList.reset();
    const std::string file = CmdLineListFile();
    // Moved aside first: a rename is taken whole or not at all, also against a hand-over that
    // gives up and removes its list at the same moment.
    const std::string taken = file + ".taken-" + std::to_string(CurrentProcessId());
    if (const int code = RenamePath(file, taken)) {
        takeError =
            "Cannot read the list of files " + file + ": " + (code == ENOENT ? "there is none" : "it cannot be moved");
        takeErrorCode = code;
    } else {
        try {
            takenList = ReadFileBytes(taken, kMaxListBytes);
        } catch (const EFileError& e) {
            takeError = e.what();
            takeErrorCode = e.Code();
        }
        // The taken copy is deleted whether or not the read succeeded.
        DeleteFile(taken);
    }
    // The variable holds the descriptor of an inherited list lock; it is removed from the
    // environment before that lock is closed.
    if (const auto fd = EnvironmentValue(kHandOverLockVariable)) {
        UnsetEnvironmentValue(kHandOverLockVariable);
        try {
            CloseInheritedLock(std::stoi(*fd), CmdLineListLockFile());
        } catch (const std::exception&) {
            // Not a number: nothing of ours to release.
        }
    }
}

std::vector<std::string> ParseCommandLineList(std::string_view bytes) {
    const std::string text = DecodeText(bytes);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        AddLine(lines, std::string_view(text).substr(start, i - start));
        // A CR followed by LF counts as one break: "a\r\nb\n\nc" gives a, b and c, and the empty
        // line between the two LFs is dropped.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    AddLine(lines, std::string_view(text).substr(start));
    return lines;
}

std::vector<std::string>& CmdLineFiles() { return cmdLineFiles; }

void DropCommandLineList() {
    listTaken = false;
    // Overwrites the list bytes with zeros before they are released.
    if (takenList) SecureZero(takenList->data(), takenList->size());
    takenList.reset();
}

void InitCmdLineFiles() {
    cmdLineFiles.clear();
    // Clearing listTaken makes the next take read the list file anew.
    listTaken = false;
    for (const auto& argument : ProgramArguments())
        if (IsHandOverSwitch(argument)) {
            TakeCommandLineList();
            break;
        }
}

void DoneCmdLineFiles() {
    DropCommandLineList();
    cmdLineFiles.clear();
    cmdLineFiles.shrink_to_fit();
}

std::vector<std::string> TakeCmdLineFiles() {
    std::vector<std::string> taken;
    taken.swap(cmdLineFiles);
    return taken;
}

void ClearCmdLineFiles() { cmdLineFiles.clear(); }

void LoadCommandLineFiles() {
    TakeCommandLineList();
    // Without a list, the recorded reason is thrown, for example ENOENT when there is no list
    // file.
    if (!takenList) throw EFileError(takeError, takeErrorCode);
    std::vector<std::string> loaded = ParseCommandLineList(*takenList);
    // Files collected before loading come after the list's lines.
    loaded.insert(loaded.end(), std::make_move_iterator(cmdLineFiles.begin()),
                  std::make_move_iterator(cmdLineFiles.end()));
    cmdLineFiles = std::move(loaded);
}

bool IsActivatedFromCommandLine() { return activatedFromCommandLine.load(); }

void SetActivatedFromCommandLine(bool activated) { activatedFromCommandLine.store(activated); }

}  // namespace vantrel
