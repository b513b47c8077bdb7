#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/Process.h"
#include "platform/WinText.h"

namespace vantrel {

// The arguments the program was started with, the program's own name left out, each as the
// C runtime would split the command line.
std::vector<std::string> OwnArguments() {
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** list = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!list) return arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(Utf8Name(list[i]));
    ::LocalFree(list);
    return arguments;
}

}  // namespace vantrel
