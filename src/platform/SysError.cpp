#include "platform/SysError.h"

#include <cstdio>

namespace vantrel {

std::string SysErrorText(int code) {
    std::string message = SystemErrorMessage(code);
    // No trailing control characters, blanks or full stops: the Windows texts end with a full
    // stop and a line break, and the frame has its own end.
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
