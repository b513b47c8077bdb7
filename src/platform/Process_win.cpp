#include <windows.h>

#include <vector>

#include "platform/Process.h"
#include "platform/WinText.h"

namespace vantrel {

namespace {

// One argument as CommandLineToArgvW and the C runtime read it back: quoted when it holds a
// blank or a quote or is empty; backslashes doubled only where a quote follows them.
void AppendQuoted(std::wstring& line, const std::wstring& argument) {
    if (!line.empty()) line += L' ';
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += argument;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') backslashes = backslashes * 2 + 1;
        line.append(backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

bool Start(const std::wstring& program, const std::vector<std::string>& arguments, HANDLE inherited = nullptr) {
    if (program.empty()) return false;
    std::wstring line;
    AppendQuoted(line, program);
    for (const auto& argument : arguments) {
        const std::wstring wide = WideName(argument);
        if (wide.empty() && !argument.empty()) return false;  // not UTF-8: not ours to pass on
        AppendQuoted(line, wide);
    }
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup.StartupInfo;
    // Inheriting is all or nothing unless a list names the handles: the one asked for, or none.
    // A process such as Explorer holds inheritable handles of its own that are none of the
    // program's business.
    std::vector<char> attributeBuffer;
    DWORD flags = CREATE_NEW_PROCESS_GROUP | DETACHED_PROCESS | CREATE_UNICODE_ENVIRONMENT;
    if (inherited) {
        SIZE_T size = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        attributeBuffer.resize(size);
        startup.lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributeBuffer.data());
        if (!::InitializeProcThreadAttributeList(startup.lpAttributeList, 1, 0, &size)) return false;
        if (!::UpdateProcThreadAttribute(startup.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &inherited,
                                         sizeof inherited, nullptr, nullptr)) {
            ::DeleteProcThreadAttributeList(startup.lpAttributeList);
            return false;
        }
        startup.StartupInfo.cb = sizeof startup;
        flags |= EXTENDED_STARTUPINFO_PRESENT;
    }
    PROCESS_INFORMATION process{};
    // Its own process group and no console of ours: our Ctrl-C and our end are not its own.
    // Nobody waits for it; closing our handles is all the collecting Windows needs.
    const BOOL started = ::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, inherited ? TRUE : FALSE,
                                          flags, nullptr, nullptr, &startup.StartupInfo, &process);
    if (inherited) ::DeleteProcThreadAttributeList(startup.lpAttributeList);
    if (!started) return false;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return true;
}

}  // namespace

bool StartProcessDetached(const std::string& program, const std::vector<std::string>& arguments) {
    return Start(WideName(program), arguments);
}

bool StartProcessDetachedWith(const std::string& program, const std::vector<std::string>& arguments,
                              TSystemHandle inherited) {
    return Start(WideName(program), arguments, inherited == kNoHandle ? nullptr : reinterpret_cast<HANDLE>(inherited));
}

bool StartProcessDetachedFromPath(const std::string& program, const std::vector<std::string>& arguments) {
    const std::string found = FindProgramInPath(program);
    return !found.empty() && Start(WideName(found), arguments);
}

std::string FindProgramInPath(const std::string& name) {
    const std::wstring wide = WideName(name);
    if (wide.empty() || wide.find_first_of(L"\\/:") != std::wstring::npos) return {};
    // PATH only, as on the other systems; ".exe" when the name has no extension.
    wchar_t buffer[MAX_PATH] = {};
    wchar_t* filePart = nullptr;
    std::wstring path(4096, L'\0');
    const DWORD pathLength = ::GetEnvironmentVariableW(L"PATH", path.data(), DWORD(path.size()));
    if (pathLength == 0) return {};
    if (pathLength >= path.size()) {
        path.resize(pathLength);
        if (::GetEnvironmentVariableW(L"PATH", path.data(), DWORD(path.size())) >= path.size()) return {};
    }
    const DWORD n = ::SearchPathW(path.c_str(), wide.c_str(), L".exe", MAX_PATH, buffer, &filePart);
    if (n == 0 || n >= MAX_PATH) return {};
    wchar_t full[MAX_PATH] = {};
    const DWORD m = ::GetFullPathNameW(buffer, MAX_PATH, full, nullptr);
    return (m == 0 || m >= MAX_PATH) ? Utf8Name(buffer) : Utf8Name(std::wstring_view(full, m));
}

}  // namespace vantrel
