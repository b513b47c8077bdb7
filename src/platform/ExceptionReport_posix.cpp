// Every C++ throw in the process goes through __cxa_throw. Defining it here (the executables
// are linked with -rdynamic, so this definition wins over the C++ runtime's) lets us record
// the stack at the raise point, which is gone by the time a handler runs.
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "platform/ExceptionReport.h"

namespace vantrel {

namespace {

using RealThrow = void (*)(void*, std::type_info*, void (*)(void*));

RealThrow TheRealThrow() {
    static std::atomic<RealThrow> real{nullptr};
    RealThrow r = real.load(std::memory_order_acquire);
    if (!r) {
        r = reinterpret_cast<RealThrow>(::dlsym(RTLD_NEXT, "__cxa_throw"));
        if (!r) {
            std::fputs("fatal: the C++ runtime's __cxa_throw was not found\n", stderr);
            std::abort();
        }
        real.store(r, std::memory_order_release);
    }
    return r;
}

std::string BaseName(const char* path) {
    if (!path) return {};
    std::string p(path);
    const auto slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

}  // namespace

void PrepareThrowHook() { TheRealThrow(); }  // resolve it now rather than inside the first throw

int CaptureStack(void** frames, int most) { return ::backtrace(frames, most); }

TStackFrame NameFrame(void* address) {
    TStackFrame f;
    f.address = address;
    // A return address may already lie in the next routine when the call was the last
    // instruction (as calls to __cxa_throw often are), so look up the byte before it.
    const auto where = reinterpret_cast<std::uintptr_t>(address);
    Dl_info info{};
    if (where == 0 || !::dladdr(reinterpret_cast<void*>(where - 1), &info)) return f;
    f.module = BaseName(info.dli_fname);
    f.moduleOffset = where - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    if (info.dli_sname && info.dli_saddr) {
        f.routine = Demangle(info.dli_sname);
        f.routineOffset = where - reinterpret_cast<std::uintptr_t>(info.dli_saddr);
    }
    return f;
}

}  // namespace vantrel

extern "C" {

__attribute__((__noreturn__)) void __cxa_throw(void* object, std::type_info* type, void (*destructor)(void*)) {
    const auto real = vantrel::TheRealThrow();
    vantrel::ReportRaise(object, type, __builtin_extract_return_addr(__builtin_return_address(0)));
    real(object, type, destructor);
    __builtin_unreachable();
}

}  // extern "C"
