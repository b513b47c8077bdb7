#include "cli/TerminalHost.h"

#include <cstdio>
#include <iostream>

#include "base/PrintableText.h"
#include "i18n/LangConstants.h"
#include "i18n/MessageFormat.h"
#include "operations/Operations.h"
#include "operations/ProgressFigures.h"
#include "platform/CodePage.h"

namespace vantrel::cli {

bool TTerminalHost::AskPassword(const std::string& promptFileName, ByteString& password) {
    const std::string prompt = FormatMessageText(LangConstant("Enter_valid_pass"), {promptFileName});
    std::lock_guard lock(out_);
    std::optional<std::string> typed;
    if (mayAsk_ && c_.askHidden) {
        if (drewProgress_) c_.err << "\r\033[K";
        typed = c_.askHidden(prompt + ": ");
    }
    if (!typed) return false;  // the file is listed as skipped when the run ends
    password = Utf8ToAnsi(*typed);
    SecureZero(typed->data(), typed->size());
    return true;
}

void TTerminalHost::ShowMessage(const std::string& text) {
    std::lock_guard lock(out_);
    if (drewProgress_) c_.err << "\r\033[K";
    c_.err << "vantrel-cli: " << PrintableMessage(text) << "\n";
    shown_.insert(text);
}

namespace {

// "3 files were encrypted": the files that were done, not every file listed.
std::string CountLine(TFilesIterationThread& worker) {
    const int n = worker.DoneCount();
    return FormatMessageText(LangConstant(n >= 2 ? "Files_were" : "File_was"),
                             {std::to_string(n), worker.Operation().GetDoneVerb()});
}

}  // namespace

void TTerminalHost::Finish(TFilesIterationThread& worker) {
    const std::string line = CountLine(worker);
    std::lock_guard lock(out_);
    if (drewProgress_) c_.err << "\r\033[K";
    c_.err << PrintableMessage(worker.Operation().GetCompletedText()) << ": " << line << "\n";
}

// Each skipped file with its reason, unless the reason was shown as the run went; then the
// count. True when any was skipped.
bool TTerminalHost::ReportSkipped(const TFilesIterationThread& worker) {
    const auto skipped = worker.SkippedFiles();
    if (skipped.empty()) return false;
    for (const auto& s : skipped)
        if (!shown_.count(s.reason)) c_.err << "vantrel-cli: " << PrintableMessage(s.reason) << "\n";
    c_.err << "vantrel-cli: " << skipped.size() << (skipped.size() == 1 ? " file" : " files") << " skipped\n";
    return true;
}

void TTerminalHost::DrawProgress(const TProgressSnapshot& p, bool final) {
    std::lock_guard lock(out_);
    if (final) {
        if (drewProgress_) c_.err << "\r\033[K" << std::flush;
        return;
    }
    if (p.fileCount == 0) return;
    const TProgressFigures figures = FormatProgress(p);
    const int file = figures.filePercent;
    const int all = figures.allPercent;
    std::string bar(20, '.');
    for (int i = 0; i < file / 5; ++i) bar[std::size_t(i)] = '#';
    std::string name = PrintableName(p.currentFile);
    if (name.size() > 40) {
        // Cut where a character begins, so the line stays UTF-8.
        std::size_t from = name.size() - 37;
        while (from < name.size() && (static_cast<unsigned char>(name[from]) & 0xC0) == 0x80) ++from;
        name = "..." + name.substr(from);
    }
    char line[256];
    std::snprintf(line, sizeof line, "\r\033[K%3d%% [%s] %s  (%d of %d)  all %d%%  %s left", file, bar.c_str(),
                  name.c_str(), p.currentIndex, p.fileCount, all, figures.remaining.c_str());
    c_.err << line << std::flush;
    drewProgress_ = true;
}

int TTerminalHost::Run(const std::shared_ptr<TFilesIterationThread>& worker) {
    const bool draw = c_.drawProgress;
    // The end wakes this wait at once; the period only paces the progress line and the
    // look at Ctrl-C, which a signal handler cannot signal through a condition variable.
    for (;;) {
        if (c_.takeInterrupt && c_.takeInterrupt()) CancelOperation();
        if (draw) DrawProgress(worker->Progress(), false);
        if (worker->WaitForEnd(std::chrono::milliseconds(100))) break;
    }
    worker->Wait();
    if (draw) DrawProgress(worker->Progress(), true);
    switch (worker->Outcome()) {
        case TRunOutcome::Finished: return ReportSkipped(*worker) ? 1 : 0;
        case TRunOutcome::Cancelled:
            ReportSkipped(*worker);
            c_.err << "vantrel-cli: cancelled; " << CountLine(*worker) << "\n";
            return 1;
        case TRunOutcome::Failed:
            ReportSkipped(*worker);
            c_.err << "vantrel-cli: " << PrintableMessage(worker->ErrorMessage()) << "\n";
            return 1;
        case TRunOutcome::Running: break;
    }
    return 1;
}

}  // namespace vantrel::cli
