// Every C++ throw goes through __cxa_throw. The programs are linked with
// -Wl,--wrap=__cxa_throw, so every call to it, the C++ runtime's own included, reaches
// __wrap___cxa_throw below first; that records the stack at the raise point, which is gone by
// the time a handler runs, and goes on to the runtime's __real___cxa_throw.
#include <windows.h>

#include <dbghelp.h>

#include <algorithm>
#include <mutex>
#include <typeinfo>

#include "platform/ExceptionReport.h"
#include "platform/WinText.h"

extern "C" [[noreturn]] void __real___cxa_throw(void* object, std::type_info* type, void (*destructor)(void*));

namespace vantrel {

namespace {

// The symbol handler reads the symbol table that the linker left in our own executable; it
// serves one thread at a time.
std::mutex symbolsMutex;

bool SymbolsReady() {
    static const bool ready = [] {
        ::SymSetOptions(SYMOPT_DEFERRED_LOADS | SYMOPT_NO_PROMPTS);
        return ::SymInitializeW(::GetCurrentProcess(), nullptr, TRUE) != FALSE;
    }();
    return ready;
}

}  // namespace

void PrepareThrowHook() {}

int CaptureStack(void** frames, int most) {
    // No more than CaptureStackBackTrace takes on older systems.
    return ::CaptureStackBackTrace(0, ULONG(std::min(most, 62)), frames, nullptr);
}

TStackFrame NameFrame(void* address) {
    TStackFrame f;
    f.address = address;
    // A return address may already lie in the next routine when the call was the last
    // instruction (as calls to __cxa_throw often are), so look up the byte before it.
    const auto where = reinterpret_cast<std::uintptr_t>(address);
    if (where == 0) return f;
    const auto before = reinterpret_cast<const wchar_t*>(where - 1);
    HMODULE module = nullptr;
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              before, &module))
        return f;
    wchar_t path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameW(module, path, MAX_PATH);
    const std::string name = Utf8Name(std::wstring_view(path, length));
    const auto separator = name.find_last_of("\\/");
    f.module = separator == std::string::npos ? name : name.substr(separator + 1);
    f.moduleOffset = where - reinterpret_cast<std::uintptr_t>(module);

    std::lock_guard<std::mutex> lock(symbolsMutex);
    if (!SymbolsReady()) return f;
    alignas(SYMBOL_INFOW) unsigned char buffer[sizeof(SYMBOL_INFOW) + 512 * sizeof(wchar_t)] = {};
    auto* symbol = reinterpret_cast<SYMBOL_INFOW*>(buffer);
    symbol->SizeOfStruct = sizeof(SYMBOL_INFOW);
    symbol->MaxNameLen = 512;
    DWORD64 displacement = 0;
    if (::SymFromAddrW(::GetCurrentProcess(), DWORD64(where - 1), &displacement, symbol) && symbol->NameLen) {
        const std::string mangled = Utf8Name(std::wstring_view(symbol->Name, symbol->NameLen));
        f.routine = Demangle(mangled.c_str());
        f.routineOffset = where - std::uintptr_t(symbol->Address);
    }
    return f;
}

}  // namespace vantrel

extern "C" {

[[noreturn]] void __wrap___cxa_throw(void* object, std::type_info* type, void (*destructor)(void*)) {
    vantrel::ReportRaise(object, type, __builtin_extract_return_addr(__builtin_return_address(0)));
    __real___cxa_throw(object, type, destructor);
}

}  // extern "C"
