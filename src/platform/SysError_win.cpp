#include <windows.h>

#include "platform/SysError.h"
#include "platform/WinText.h"

namespace vantrel {

std::string SystemErrorMessage(int code) {
    wchar_t* text = nullptr;
    // The system's own language; no inserts, which a message may name but we cannot fill.
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, DWORD(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length && text ? Utf8Name(std::wstring_view(text, length)) : std::string();
    if (text) ::LocalFree(text);
    return message;
}

}  // namespace vantrel
