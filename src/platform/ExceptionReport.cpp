// What the report does alike on every system: the compiler's demangler and the frame's line.
#include <cxxabi.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "platform/ExceptionReport.h"

namespace vantrel {

std::string Demangle(const char* mangledName) {
    if (!mangledName) return {};
    int status = 0;
    char* text = abi::__cxa_demangle(mangledName, nullptr, nullptr, &status);
    std::string result = (status == 0 && text) ? text : mangledName;
    std::free(text);
    return result;
}

std::string FormatFrame(const TStackFrame& frame) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "0x%016" PRIxPTR, reinterpret_cast<std::uintptr_t>(frame.address));
    std::string line = buffer;
    line += ' ';
    line += frame.module.empty() ? std::string("?") : frame.module;
    if (!frame.routine.empty()) {
        std::snprintf(buffer, sizeof buffer, "+0x%" PRIxPTR, frame.routineOffset);
        line += ' ' + frame.routine + buffer;
    } else if (!frame.module.empty()) {
        std::snprintf(buffer, sizeof buffer, " +0x%" PRIxPTR, frame.moduleOffset);
        line += buffer;
    }
    return line;
}

}  // namespace vantrel
