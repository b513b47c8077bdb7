#include <cstring>

#include "platform/SysError.h"

namespace vantrel {

std::string SystemErrorMessage(int code) {
    char buffer[256];
    // The GNU strerror_r may hand back a static text instead of filling the buffer.
    const char* text = ::strerror_r(code, buffer, sizeof buffer);
    return text ? text : "";
}

}  // namespace vantrel
