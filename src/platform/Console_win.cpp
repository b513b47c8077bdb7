#include <windows.h>

#include <atomic>
#include <mutex>
#include <streambuf>

#include "base/SecureMemory.h"
#include "platform/Console.h"
#include "platform/WinText.h"

namespace vantrel {

namespace {

std::atomic<bool> g_interrupted{false};

BOOL WINAPI OnConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;  // closing: the default, ending
    g_interrupted = true;
    return TRUE;
}

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != FALSE;
}

// A handle of the console's own input or screen, whatever the standard handles lead to.
class TConsoleHandle {
public:
    explicit TConsoleHandle(const wchar_t* name)
        : handle_(::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr)) {}
    TConsoleHandle(const TConsoleHandle&) = delete;
    TConsoleHandle& operator=(const TConsoleHandle&) = delete;
    ~TConsoleHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    }
    HANDLE Get() const { return handle_; }
    bool IsConsole() const { return vantrel::IsConsole(handle_); }

private:
    HANDLE handle_;
};

void WriteWide(HANDLE console, std::wstring_view text) {
    while (!text.empty()) {
        DWORD written = 0;
        if (!::WriteConsoleW(console, text.data(), DWORD(text.size()), &written, nullptr) || written == 0) return;
        text.remove_prefix(written);
    }
}

// The length of the longest start of text that does not end inside a UTF-8 sequence.
std::size_t CompleteUtf8(std::string_view text) {
    std::size_t back = 0;
    while (back < text.size() && back < 4 && (static_cast<unsigned char>(text[text.size() - 1 - back]) & 0xC0) == 0x80)
        ++back;
    if (back == text.size()) return text.size();  // nothing but continuation bytes: let them go as they are
    const auto lead = static_cast<unsigned char>(text[text.size() - 1 - back]);
    const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return need > back + 1 ? text.size() - 1 - back : text.size();
}

// UTF-8 text to a standard handle: as characters on a console, as bytes anywhere else.
class TConsoleBuffer : public std::streambuf {
public:
    explicit TConsoleBuffer(DWORD which) : which_(which) {}
    // Text written in one piece waits for a full buffer or a lone newline; what still waits
    // when the program ends goes out then, or the usage text, say, would never appear.
    ~TConsoleBuffer() override { Flush(true); }
    TConsoleBuffer(const TConsoleBuffer&) = delete;
    TConsoleBuffer& operator=(const TConsoleBuffer&) = delete;

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        std::lock_guard lock(lock_);
        pending_ += traits_type::to_char_type(c);
        if (pending_.size() >= 4096 || c == '\n') Flush(false);
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        std::lock_guard lock(lock_);
        pending_.append(s, std::size_t(n));
        if (pending_.size() >= 4096) Flush(false);
        return n;
    }
    int sync() override {
        std::lock_guard lock(lock_);
        return Flush(true) ? 0 : -1;
    }

private:
    // A sequence cut by a full buffer waits for its rest, unless all is to go out now.
    bool Flush(bool all) {
        const HANDLE handle = ::GetStdHandle(which_);
        if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
            pending_.clear();
            return false;
        }
        const std::size_t n = all ? pending_.size() : CompleteUtf8(pending_);
        bool ok = true;
        if (IsConsole(handle)) {
            if (!modeSet_) {
                // The progress line clears itself with "\033[K".
                DWORD mode = 0;
                if (::GetConsoleMode(handle, &mode))
                    ::SetConsoleMode(handle, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
                modeSet_ = true;
            }
            WriteWide(handle, Utf16Of(std::string_view(pending_).substr(0, n)));
        } else {
            std::string_view bytes(pending_.data(), n);
            while (!bytes.empty()) {
                DWORD written = 0;
                if (!::WriteFile(handle, bytes.data(), DWORD(bytes.size()), &written, nullptr) || written == 0) {
                    ok = false;
                    break;
                }
                bytes.remove_prefix(written);
            }
        }
        pending_.erase(0, n);
        return ok;
    }

    // Bytes that are no UTF-8 are shown one by one as U+FFFD rather than dropped.
    static std::wstring Utf16Of(std::string_view text) {
        std::wstring wide = WideName(text);
        if (!wide.empty() || text.empty()) return wide;
        for (std::size_t i = 0; i < text.size();) {
            std::size_t len = 1;
            while (len <= 4 && i + len <= text.size()) {
                const std::wstring part = WideName(text.substr(i, len));
                if (!part.empty()) {
                    wide += part;
                    break;
                }
                ++len;
            }
            if (len > 4 || i + len > text.size()) {
                wide += L'\xFFFD';
                len = 1;
            }
            i += len;
        }
        return wide;
    }

    DWORD which_;
    std::mutex lock_;
    std::string pending_;
    bool modeSet_ = false;
};

}  // namespace

bool HaveConsole() { return TConsoleHandle(L"CONIN$").IsConsole(); }

std::optional<std::string> AskConsole(const std::string& prompt, bool echo) {
    const TConsoleHandle in(L"CONIN$");
    const TConsoleHandle out(L"CONOUT$");
    if (!in.IsConsole()) return std::nullopt;
    if (out.IsConsole()) WriteWide(out.Get(), WideName(prompt));
    DWORD old = 0;
    ::GetConsoleMode(in.Get(), &old);
    DWORD mode = ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT;
    if (echo) mode |= ENABLE_ECHO_INPUT;
    ::SetConsoleMode(in.Get(), mode);

    // Read in one block of a size no typed line reaches, wiped afterwards.
    wchar_t buffer[1024];
    std::wstring line;
    bool ended = false, gotAny = false;
    while (!ended) {
        DWORD got = 0;
        if (!::ReadConsoleW(in.Get(), buffer, DWORD(std::size(buffer)), &got, nullptr) || got == 0) break;
        gotAny = true;
        for (DWORD i = 0; i < got && !ended; ++i) {
            if (buffer[i] == L'\n')
                ended = true;
            else if (buffer[i] != L'\r')
                line += buffer[i];
        }
        if (line.size() > std::size(buffer) * 4) break;  // no one types this much
    }
    SecureZero(buffer, sizeof buffer);
    ::SetConsoleMode(in.Get(), old);
    if (!echo && out.IsConsole()) WriteWide(out.Get(), L"\r\n");
    // Ctrl-C ends the read with nothing: that is no answer.
    if (!gotAny || g_interrupted.load() || (!ended && line.empty())) {
        SecureZero(line.data(), line.size() * sizeof(wchar_t));
        return std::nullopt;
    }
    std::string text = Utf8Name(line);
    SecureZero(line.data(), line.size() * sizeof(wchar_t));
    return text;
}

bool StderrIsConsole() { return IsConsole(::GetStdHandle(STD_ERROR_HANDLE)); }

std::ostream& ConsoleOut() {
    static TConsoleBuffer buffer(STD_OUTPUT_HANDLE);
    static std::ostream stream(&buffer);
    return stream;
}

std::ostream& ConsoleErr() {
    static TConsoleBuffer buffer(STD_ERROR_HANDLE);
    static std::ostream stream(&buffer);
    stream.setf(std::ios::unitbuf);  // as std::cerr: nothing waits
    return stream;
}

void InstallInterruptHandler() { ::SetConsoleCtrlHandler(OnConsoleControl, TRUE); }

bool TakeInterrupt() { return g_interrupted.exchange(false); }

}  // namespace vantrel
