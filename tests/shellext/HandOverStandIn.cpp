// Stands in for vantrel.exe in the context-menu extension's test: takes the list file at its
// start exactly as the program does, and records what it was handed in the folder "runs" beside
// itself: <pid>.list, the list file's bytes as the hand-over wrote them, and <pid>.txt (made
// last, whole), one line each for its arguments ("arg ..."), whether the hand-over's lock came
// with it ("lock held" or "lock none") and the paths the program reads from the list
// ("path ..."). VANTREL_STANDIN_DELAY_MS makes it wait that long before it takes the list, as a
// program that starts slowly does.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestFolder.h"
#include "app/CmdLineActivate.h"
#include "base/WideText.h"
#include "platform/FileLock.h"
#include "platform/Folders.h"

namespace {

std::string Utf8(const wchar_t* wide) { return vantrel::Utf8FromUtf16(reinterpret_cast<const char16_t*>(wide)); }

// Whether the variable names a handle of this process that is open on a disk file: the lock,
// handed on by the start.
bool LockInherited() {
    const auto value = vantrel::EnvironmentValue(vantrel::kHandOverLockVariable);
    if (!value) return false;
    try {
        return ::GetFileType(reinterpret_cast<HANDLE>(std::stoll(*value))) == FILE_TYPE_DISK;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    using namespace vantrel;
    std::string record;
    for (int i = 1; i < argc; ++i) record += "arg " + Utf8(argv[i]) + "\n";
    record += LockInherited() ? "lock held\n" : "lock none\n";
    if (const char* delay = std::getenv("VANTREL_STANDIN_DELAY_MS")) ::Sleep(DWORD(std::atoi(delay)));

    std::ifstream in(test::U8Path(CmdLineListFile()), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    InitCmdLineFiles();  // the program's own taking of the list
    try {
        LoadCommandLineFiles();
    } catch (const std::exception& e) {
        record += std::string("error ") + e.what() + "\n";
    }
    for (const auto& path : CmdLineFiles()) record += "path " + path + "\n";

    const std::string runs = ExecutableFolder() + "runs\\";
    CreateFolderWithParents(runs);
    const std::string name = runs + std::to_string(::GetCurrentProcessId());
    std::ofstream(test::U8Path(name + ".list"), std::ios::binary) << bytes;
    std::ofstream(test::U8Path(name + ".tmp"), std::ios::binary) << record;
    return RenamePath(name + ".tmp", name + ".txt") == 0 ? 0 : 1;
}
