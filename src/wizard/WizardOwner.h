#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "operations/FilesIterationThread.h"
#include "wizard/WizardWindow.h"

namespace vantrel {

class TOperation;

// What a wizard needs of whoever runs it: the window, and the runs it starts. The wizards
// see their owner only through this, so that the owner may know every kind of wizard.
class IWizardOwner {
public:
    virtual TWizardWindow& Window() const = 0;
    virtual bool IsRunActive() const = 0;
    // Starts the operation on a worker over the ticked nodes (and the command line's paths);
    // false when it could not start.
    virtual bool StartRun(std::unique_ptr<TOperation> operation, TSelectionMode mode) = 0;
    // The finish page with the completion text, the count of the files done and those left alone.
    virtual void ShowFinishPage(const QString& completedText, int doneCount, const QString& doneVerb,
                                const std::vector<TSkippedFile>& skipped) = 0;
    // A wizard ended: the paths the command line handed over belonged to it.
    virtual void WizardEnded() = 0;
    // The list file's paths join the selection of the wizard being started.
    virtual void LoadCommandLineFiles() = 0;

protected:
    ~IWizardOwner() = default;
};

// What the worker's host has the GUI thread do for the run it hosts.
class IRunOwner {
public:
    virtual TWizardWindow& Window() const = 0;
    virtual void ShowWorkerMessage(const QString& text) = 0;
    virtual void FinishRun(TFilesIterationThread& worker) = 0;
    virtual void ReleaseRun() = 0;
    // The worker has ended (posted by the host).
    virtual void WorkerEnded(const std::shared_ptr<TFilesIterationThread>& worker) = 0;

protected:
    ~IRunOwner() = default;
};

}  // namespace vantrel
