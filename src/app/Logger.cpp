/*
 * Writes debug lines and exception reports to a log file in the data folder, but only when the
 * debug switch was among the arguments given to InitLogger. Log and ReportException format a line
 * and pass it to LogLine, which hands it to the installed line writer: FileWriter, unless
 * SetLineWriter replaced it. FileWriter turns every line break into CR LF, converts the text to
 * the ANSI code page and appends it under writeLock. InitLogger must run before any logging
 * because it sets the file name, and InstallExceptionReport hooks ReportException into every
 * raise.
 */
#include "app/Logger.h"

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "app/AppFolders.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/PlainFile.h"
#include "platform/Process.h"
#include "platform/SysError.h"

namespace vantrel {

namespace {

constexpr const char* kStackTop = "STACK TOP-----------------------------------------------";
constexpr const char* kStackBottom = "STACK BOTTOM--------------------------------------------";
constexpr std::size_t kMaxReportChars = 1024;

std::atomic<bool> debugEnabled{false};
std::atomic<TLineWriter> lineWriter{nullptr};
std::mutex stateLock;  // guards logFileName
std::string logFileName;
std::mutex writeLock;  // one line at a time into the file

void FileWriter(const std::string& text) {
    const std::string file = LogFileName();
    std::string line;
    line.reserve(text.size() + 2);
    for (char c : text) {
        // A lone LF becomes CR LF, while an LF already preceded by CR is kept as it is, so
        // "a\r\nb" is not doubled into "a\r\r\nb".
        if (c == '\n' && (line.empty() || line.back() != '\r')) line += '\r';
        line += c;
    }
    line += "\r\n";
    const ByteString bytes = Utf8ToAnsi(line);

    int error = 0;
    {
        std::lock_guard lock(writeLock);
        error = AppendToFile(file, bytes.View());
    }
    // Raised outside the lock: the exception report of this very error writes a line too.
    if (error) throw EFileError("Cannot write to the log file " + file + ": " + SysErrorText(error), error);
}

// Cuts a UTF-8 text after `limit` characters.
std::string CutChars(const std::string& s, std::size_t limit) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Continuation bytes (10xxxxxx) are not counted, so the cut falls on the first byte of the
        // character after the limit and no sequence is split: with limit 2, the bytes 'a', C3, A9,
        // 'b' are cut before 'b', keeping "aé".
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        if (chars++ == limit) return s.substr(0, i);
    }
    return s;
}

}  // namespace

void InitLogger(const std::string& Switch) { InitLogger(Switch, OwnArguments()); }

void InitLogger(const std::string& Switch, const std::vector<std::string>& arguments) {
    lineWriter.store(&FileWriter);
    std::string exe = ExecutablePath();
    exe = BareName(exe);
    {
        std::lock_guard lock(stateLock);
        logFileName = GetDataFolder() + exe + ".log";
    }
    bool on = false;
    // The switch must match a whole argument exactly, with no prefix match or case folding.
    for (const auto& a : arguments) on = on || a == Switch;
    debugEnabled.store(on);
}

void InstallExceptionReport() { SetExceptionSink(&ReportException, &DebugEnabled); }

bool DebugEnabled() { return debugEnabled.load(); }

std::string LogFileName() {
    std::lock_guard lock(stateLock);
    return logFileName;
}

void SetLineWriter(TLineWriter writer) { lineWriter.store(writer); }

void LogLine(const std::string& text) {
    if (!debugEnabled.load()) return;
    const TLineWriter w = lineWriter.load();
    (w ? w : &FileWriter)(text);
}

void Log(const std::string& message, const std::string& location) {
    if (!debugEnabled.load()) return;
    LogLine(FormatLogTimeStamp(LocalTimeNow()) + " " + location + ": " + message);
}

std::string FormatLogTimeStamp(const TLocalTime& t) {
    char buffer[64];
    // Day and month are not padded and only the last two digits of the year are kept; seconds and
    // milliseconds are joined by a colon.
    std::snprintf(buffer, sizeof buffer, "%d.%d.%02d %02d:%02d:%02d:%03d", t.day, t.month, t.year % 100, t.hour,
                  t.minute, t.second, t.millisecond);
    return buffer;
}

std::string ExceptionReportText(const TRaisedException& e) {
    const TStackFrame at = NameFrame(e.raiseAddress);
    char offset[32];
    std::snprintf(offset, sizeof offset, "%08" PRIxPTR, at.moduleOffset);
    std::string text =
        "Exception " + e.typeName + " in module " + (at.module.empty() ? "?" : at.module) + " at " + offset + ".";
    if (!e.message.empty()) {
        text += '\n';
        text += e.message;
    }
    // The cut counts characters, not bytes, so the report keeps at most 1024 characters and ends
    // on a whole UTF-8 sequence.
    return CutChars(text, kMaxReportChars);
}

void ReportException(const TRaisedException& e) {
    if (!debugEnabled.load()) return;
    // Appended piece by piece: GCC 12 warns falsely about "\n" + a temporary string.
    std::string text = "\nTime: ";
    text += FormatLogTimeStamp(LocalTimeNow());
    text += '\n';
    text += ExceptionReportText(e);
    text += '\n';
    text += kStackTop;
    for (void* address : e.stack) {
        text += '\n';
        text += FormatFrame(NameFrame(address));
    }
    text += '\n';
    text += kStackBottom;
    LogLine(text);
}

}  // namespace vantrel
