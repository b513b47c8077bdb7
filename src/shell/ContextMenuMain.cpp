// vantrel-context-menu: what the file managers' entries call to hand a selection to Vantrel.
#include <string>
#include <vector>

#include "shell/ContextMenuHelper.h"

#ifdef _WIN32
#include "base/WideText.h"

// The selection's names as Windows holds them, in UTF-16.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(vantrel::Utf8FromUtf16(reinterpret_cast<const char16_t*>(argv[i])));
    return vantrel::RunContextMenuHandOver(arguments);
}
#else
int main(int argc, char** argv) {
    return vantrel::RunContextMenuHandOver(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
