#pragma once

#include <QObject>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "operations/FilesIterationThread.h"

namespace vantrel {

class IRunOwner;

// The worker's host in the desktop program. The password dialog, the worker's messages and
// the finish page run on the GUI thread while the worker waits (a blocking queued call);
// closing the progress window is only posted, since nothing waits for it.
//
// Quitting: once Abandon() was called, every call from the worker returns at once without
// reaching the GUI thread (a password is refused, a message dropped), so the GUI thread may
// wait for the worker. A call the worker posted just before is answered by PumpPendingCalls,
// which whoever waits must run while waiting.
class TGuiOperationHost : public QObject, public IOperationHost {
    Q_OBJECT

public:
    explicit TGuiOperationHost(IRunOwner& owner);

    bool AskPassword(const std::string& promptFileName, ByteString& password) override;
    void ShowMessage(const std::string& text) override;
    void Finish(TFilesIterationThread& worker) override;
    void Release() override;
    void Ended(TFilesIterationThread& worker) override;

    void Abandon() { abandoned_.store(true); }
    bool Abandoned() const { return abandoned_.load(); }
    // Runs the calls the worker has posted and is waiting for (GUI thread).
    void PumpPendingCalls();
    // True while the GUI thread is inside one of the worker's calls (a nested event loop of
    // the password dialog or a message box may be on the stack below).
    bool InWorkerCall() const { return callDepth_ > 0; }

private:
    // Tells the window of the oldest run whose end was posted (GUI thread). Invoked by name,
    // so that the posted call is made inside Qt and carries nothing the worker wrote: the
    // worker is handed over through endedRuns_, under its lock.
    Q_INVOKABLE void DeliverEnd();
    // Closes the progress window once the worker has let go of it (GUI thread).
    Q_INVOKABLE void DeliverRelease();
    // Runs the call in pendingCall_ for the waiting worker (GUI thread).
    Q_INVOKABLE void RunPendingCall();

    // Runs fn on the GUI thread and waits for it; on the GUI thread itself, directly.
    template <class Fn>
    void RunOnGuiThread(Fn&& fn);

    IRunOwner& owner_;
    std::atomic<bool> abandoned_{false};
    int callDepth_ = 0;  // GUI thread only
    // The worker's call for RunPendingCall; set by the worker while it waits for the answer.
    std::function<void()>* pendingCall_ = nullptr;
    std::mutex endedLock_;
    std::deque<std::weak_ptr<TFilesIterationThread>> endedRuns_;  // under endedLock_
};

}  // namespace vantrel
