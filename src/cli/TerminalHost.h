#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "cli/CliContext.h"
#include "operations/FilesIterationThread.h"

namespace vantrel::cli {

// The worker's host on a terminal: messages on the context's error stream, the password
// dialog as a prompt without echo (only when asking is allowed), a progress line redrawn ten
// times a second while that stream is a terminal, and Ctrl-C as the progress window's Cancel
// button.
class TTerminalHost : public IOperationHost {
public:
    TTerminalHost(TCliContext& context, bool mayAskPasswords) : c_(context), mayAsk_(mayAskPasswords) {}

    bool AskPassword(const std::string& promptFileName, ByteString& password) override;
    void ShowMessage(const std::string& text) override;
    void Finish(TFilesIterationThread& worker) override;
    void Release() override {}

    // Runs the worker to its end, drawing progress and passing Ctrl-C on. Returns the exit
    // status: 0 when every file was done, 1 when any was skipped or the run did not finish.
    int Run(const std::shared_ptr<TFilesIterationThread>& worker);

private:
    void DrawProgress(const TProgressSnapshot& p, bool final);
    bool ReportSkipped(const TFilesIterationThread& worker);

    TCliContext& c_;
    bool mayAsk_;
    std::set<std::string> shown_;  // messages shown during the run, under out_
    bool drewProgress_ = false;
    std::mutex out_;  // the worker and the progress line share the error stream
};

}  // namespace vantrel::cli
