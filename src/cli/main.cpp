#include "cli/CliMain.h"
#include "platform/Hardening.h"

#ifdef _WIN32
#include <string>
#include <vector>

#include "base/WideText.h"

// The arguments as Windows holds them, in UTF-16: a narrow main() would get them in the ANSI
// code page, where a name outside it is already lost.
int wmain(int argc, wchar_t** argv) {
    vantrel::HardenProcess();
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.push_back(vantrel::Utf8FromUtf16(reinterpret_cast<const char16_t*>(argv[i])));
    std::vector<char*> pointers;
    for (auto& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return vantrel::cli::Main(argc, pointers.data());
}
#else
int main(int argc, char** argv) {
    vantrel::HardenProcess();
    return vantrel::cli::Main(argc, argv);
}
#endif
