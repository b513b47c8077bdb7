#include <windows.h>

#include <cstdio>

#include "platform/SysError.h"
#include "platform/WinText.h"

namespace vantrel {

std::string SysErrorText(int code) {
    wchar_t* text = nullptr;
    // The system's own language; no inserts, which a message may name but we cannot fill.
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, DWORD(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length && text ? Utf8Name(std::wstring_view(text, length)) : std::string();
    if (text) ::LocalFree(text);
    // The system's texts end with a full stop and a line break; the frame has its own end.
    while (!message.empty()) {
        const auto c = static_cast<unsigned char>(message.back());
        if (c > ' ' && c != '.' && c != 0x7F) break;
        message.pop_back();
    }
    return message;
}

std::string FormatSysError(int code) {
    char head[32];
    std::snprintf(head, sizeof head, "Error #%d ", code);
    return head + SysErrorText(code);
}

}  // namespace vantrel
