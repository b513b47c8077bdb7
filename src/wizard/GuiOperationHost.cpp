#include "wizard/GuiOperationHost.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include "platform/CodePage.h"
#include "ui/MessageBox.h"
#include "ui/PasswordFields.h"
#include "ui/SanitizerHandOver.h"
#include "wizard/WizardOwner.h"
#include "wizard/WizardWindow.h"

namespace vantrel {

namespace {

// Counts the GUI thread into a worker's call and out again, also when the call throws.
class TCallDepth {
public:
    explicit TCallDepth(int& depth) : depth_(depth) { ++depth_; }
    ~TCallDepth() { --depth_; }
    TCallDepth(const TCallDepth&) = delete;
    TCallDepth& operator=(const TCallDepth&) = delete;

private:
    int& depth_;
};

}  // namespace

TGuiOperationHost::TGuiOperationHost(IRunOwner& owner) : owner_(owner) {}

template <class Fn>
void TGuiOperationHost::RunOnGuiThread(Fn&& fn) {
    std::function<void()> call = [this, &fn] {
        TCallDepth depth(callDepth_);
        fn();
    };
    if (QThread::currentThread() == thread()) {
        call();
        return;
    }
    // The call is handed over through a member, not a posted functor: a functor would be
    // built after the hand-over mark, out of the sanitizer's sight.
    pendingCall_ = &call;
    HandOver(this);
    QMetaObject::invokeMethod(this, "RunPendingCall", Qt::BlockingQueuedConnection);
    TakeOver(this);
    pendingCall_ = nullptr;
}

void TGuiOperationHost::RunPendingCall() {
    TakeOver(this);
    (*pendingCall_)();
    HandOver(this);
}

bool TGuiOperationHost::AskPassword(const std::string& promptFileName, ByteString& password) {
    if (Abandoned()) return false;
    bool accepted = false;
    QString typed;
    RunOnGuiThread([&] {
        if (Abandoned()) return;
        accepted = owner_.Window().AskOperationPassword(QString::fromStdString(promptFileName), typed);
    });
    // A dialog answered while the program quits counts as Cancel, whatever was pressed.
    accepted = accepted && !Abandoned();
    if (accepted) password = PasswordBytes(typed);
    WipeText(typed);
    return accepted;
}

void TGuiOperationHost::ShowMessage(const std::string& text) {
    if (Abandoned()) return;
    RunOnGuiThread([&] {
        if (!Abandoned()) owner_.ShowWorkerMessage(QString::fromStdString(text));
    });
}

void TGuiOperationHost::Finish(TFilesIterationThread& worker) {
    if (Abandoned()) return;
    RunOnGuiThread([&] {
        if (!Abandoned()) owner_.FinishRun(worker);
    });
}

void TGuiOperationHost::Release() {
    if (QThread::currentThread() == thread()) {
        owner_.ReleaseRun();
    } else {
        HandOver(this);
        QMetaObject::invokeMethod(this, "DeliverRelease", Qt::QueuedConnection);
    }
}

void TGuiOperationHost::DeliverRelease() {
    TakeOver(this);
    owner_.ReleaseRun();
}

// Posted after the release, so the window learns of the end after it has closed.
void TGuiOperationHost::Ended(TFilesIterationThread& worker) {
    {
        std::lock_guard lock(endedLock_);
        endedRuns_.push_back(worker.weak_from_this());
    }
    HandOver(this);
    QMetaObject::invokeMethod(this, "DeliverEnd", Qt::QueuedConnection);
}

void TGuiOperationHost::DeliverEnd() {
    TakeOver(this);
    std::weak_ptr<TFilesIterationThread> ended;
    {
        std::lock_guard lock(endedLock_);
        if (endedRuns_.empty()) return;
        ended = std::move(endedRuns_.front());
        endedRuns_.pop_front();
    }
    owner_.WorkerEnded(ended.lock());
}

void TGuiOperationHost::PumpPendingCalls() { QCoreApplication::sendPostedEvents(this, QEvent::MetaCall); }

}  // namespace vantrel
