// vantrel-cli.exe's text on Windows when its streams are not the console: the UTF-8 bytes as the
// program holds them, whatever the ANSI or console code page, so a name outside the code page
// comes through a pipe or a file whole.
#ifdef _WIN32

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "TestFolder.h"
#include "platform/WinText.h"

namespace vantrel {
namespace {

// Runs the program with its standard output and error going to one file; its exit code.
DWORD RunRedirected(const std::string& arguments, const std::string& outputFile) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE out = ::CreateFileW(WideName(outputFile).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    const HANDLE in =
        ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(out, INVALID_HANDLE_VALUE);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = out;
    std::wstring command = WideName("\"" + std::string(VANTREL_BIN_DIR) + "/vantrel-cli.exe\" " + arguments);
    PROCESS_INFORMATION process{};
    DWORD code = 255;
    if (::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                         &process)) {
        ::WaitForSingleObject(process.hProcess, 120000);
        ::GetExitCodeProcess(process.hProcess, &code);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    } else {
        ADD_FAILURE() << "vantrel-cli.exe did not start: " << ::GetLastError();
    }
    ::CloseHandle(out);
    ::CloseHandle(in);
    return code;
}

TEST(ConsoleOutput, RedirectedTextIsTheUtf8OfEveryName) {
    test::TestFolder dir;
    const std::string name = dir.File("Пример Ωμέγα.txt");  // neither fits code page 1252
    std::ofstream(std::filesystem::u8path(name), std::ios::binary) << "not encrypted";
    const std::string pw = dir.Write("pw.txt", "x\n");
    const std::string output = dir.File("out.txt");
    EXPECT_EQ(RunRedirected("decrypt --password-file \"" + pw + "\" \"" + name + "\"", output), 1u);
    const std::string text = dir.Read(output);
    EXPECT_NE(text.find("Encryption algorithm for " + name + " not found"), std::string::npos) << text;
}

// Text that ends in a newline but goes out in one piece, with nothing after it to push it
// out, still reaches the file by the time the program has ended.
TEST(ConsoleOutput, RedirectedTextIsCompleteWhenTheProgramEnds) {
    test::TestFolder dir;
    const struct {
        const char* arguments;
        const char* first;
        const char* last;
    } cases[] = {
        {"--help", "usage:", "Exit status: 0 every file done, 1 a file failed or was skipped, 2 usage error.\n"},
        {"--version", "vantrel-cli ", "\n"},
    };
    for (const auto& c : cases) {
        const std::string output = dir.File(std::string(c.arguments + 2) + ".txt");
        EXPECT_EQ(RunRedirected(c.arguments, output), 0u) << c.arguments;
        const std::string text = dir.Read(output);
        EXPECT_EQ(text.rfind(c.first, 0), 0u) << c.arguments << ": " << text;
        EXPECT_TRUE(text.size() >= std::strlen(c.last) && text.ends_with(c.last)) << c.arguments << ": " << text;
    }
}

}  // namespace
}  // namespace vantrel

#endif
