// What the report does alike on every system: the sink, the report of a raise from the stack
// that the system's throw hook captures, the compiler's demangler and the frame's line.
#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/ExceptionReport.h"

namespace vantrel {

namespace {

std::atomic<TExceptionSink> sink{nullptr};
std::atomic<TReportWanted> wantedGate{nullptr};
thread_local bool reporting = false;

}  // namespace

void SetExceptionSink(TExceptionSink s, TReportWanted wanted) {
    PrepareThrowHook();
    sink.store(nullptr, std::memory_order_release);
    wantedGate.store(wanted, std::memory_order_release);
    sink.store(s, std::memory_order_release);
}

void ReportRaise(void* object, std::type_info* type, void* raisePoint) {
    const auto s = sink.load(std::memory_order_acquire);
    if (!s || reporting) return;
    const auto wanted = wantedGate.load(std::memory_order_acquire);
    if (wanted && !wanted()) return;
    reporting = true;
    try {
        TRaisedException e;
        constexpr int kMaxFrames = 64;
        void* frames[kMaxFrames];
        const int n = CaptureStack(frames, kMaxFrames);
        // The walk starts inside this hook; the stack of interest starts at the raiser.
        int first = 0;
        while (first < n && frames[first] != raisePoint) ++first;
        if (first == n) first = std::min(n, 2);
        e.stack.assign(frames + first, frames + n);
        e.raiseAddress = raisePoint;
        e.typeName = type ? Demangle(type->name()) : std::string("?");
        void* adjusted = object;
        if (type && typeid(std::exception).__do_catch(type, &adjusted, 1)) {
            e.isStdException = true;
            e.message = static_cast<const std::exception*>(adjusted)->what();
        }
        s(e);
    } catch (...) {
        // The report is a side show: it never replaces the exception being raised.
    }
    reporting = false;
}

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
