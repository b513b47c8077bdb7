#include "operations/FilesIterationThread.h"

#include <algorithm>
#include <cmath>

#include "base/PrintableText.h"
#include "encryption/NamingTurn.h"
#include "operations/Operations.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "shred/KISSRandomGenerator.h"

namespace vantrel {

namespace {

std::mutex g_workerLock;
std::shared_ptr<TFilesIterationThread> g_currentWorker;

// The file layer's errors name their file already (as a message shows it); the stream's do
// not.
std::string ErrorNaming(const std::string& path, const std::exception& e) {
    const std::string file = PrintableName(path);
    return file.empty() || std::string_view(e.what()).find(file) != std::string_view::npos ? std::string(e.what())
                                                                                           : file + ": " + e.what();
}

}  // namespace

// The messages and prompts of the files worked on at once, one at a time, so that none is
// cut into by another. The release and the end are not held up: the window calls the release
// itself while a lane may be waiting for its answer.
class TFilesIterationThread::TSerialHost : public IOperationHost {
public:
    explicit TSerialHost(IOperationHost& host) : host_(host) {}
    bool AskPassword(const std::string& promptFileName, ByteString& password) override {
        std::lock_guard hold(lock);
        return host_.AskPassword(promptFileName, password);
    }
    void ShowMessage(const std::string& text) override {
        std::lock_guard hold(lock);
        host_.ShowMessage(text);
    }
    void Finish(TFilesIterationThread& worker) override { host_.Finish(worker); }
    void Release() override { host_.Release(); }
    void Ended(TFilesIterationThread& worker) override { host_.Ended(worker); }

    std::mutex lock;
    IOperationHost& host_;
};

struct TFilesIterationThread::TLane {
    std::unique_ptr<TOperation> operation;
    std::size_t file = 0;  // the file it works on, in the list
    TFolderWalk::TCursor cursor;
    // Its file waited for the password prompt until a cancel came: stopped, not skipped, as
    // one file at a time would never have begun it.
    bool queryCancelled = false;
};

TFilesIterationThread::TFilesIterationThread(std::unique_ptr<TOperation> operation, TSelectionMode mode,
                                             std::vector<std::string> cmdLineFiles,
                                             std::vector<TTreeNodeSnapshot> roots, IOperationHost& host, unsigned lanes)
    : Operation_(std::move(operation)),
      Mode_(mode),
      cmdLineFiles_(std::move(cmdLineFiles)),
      roots_(std::move(roots)),
      host_(host),
      serialHost_(std::make_unique<TSerialHost>(host)),
      lanes_(std::max(lanes, 1u)) {
    Operation_->OnCancelQuery = [this] { return IsCancelled(); };
    Operation_->OnProgress = [this](std::int64_t d, std::int64_t t, std::int64_t p, double s) {
        ReportProgress(d, t, p, s);
    };
    Operation_->OnPasswordQuery = [this](const std::string& f, ByteString& pw) { return QueryPassword(f, pw); };
    Operation_->Host = serialHost_.get();
}

TFilesIterationThread::~TFilesIterationThread() {
    if (thread_.joinable()) {
        stop_.store(true);
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach();
        else
            thread_.join();
    }
}

void TFilesIterationThread::Start() {
    // The thread holds the worker alive until Execute has returned.
    thread_ = std::thread([self = shared_from_this()] { self->Execute(); });
}

void TFilesIterationThread::Wait() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void TFilesIterationThread::Release() {
    if (!released_.exchange(true)) host_.Release();
}

void TFilesIterationThread::Execute() {
    try {
        Collect();
        {
            std::lock_guard lock(progressLock_);
            StartTime = std::chrono::steady_clock::now();
        }
        // A cancel during the collection leaves the list incomplete: nothing is done with it.
        if (IsCancelled()) return EndRun(TRunOutcome::Cancelled);
        const TRunOutcome outcome = lanes_ > 1 && Files_.size() > 1 ? WorkInLanes() : WorkInTurn();
        if (outcome != TRunOutcome::Finished) return EndRun(outcome);
        // A cancel that came after the last file was complete stopped nothing: the run went
        // through its whole list and says so.
        host_.Finish(*this);
        EndRun(TRunOutcome::Finished);
    } catch (const std::exception& e) {
        error_ = ErrorNaming(Progress().currentFile, e);
        EndRun(TRunOutcome::Failed);
    }
}

// One file after the other; an error ends the run at once (the caller names its file).
TRunOutcome TFilesIterationThread::WorkInTurn() {
    TFolderWalk::TCursor cursor;
    for (std::size_t i = 0; i < Files_.size(); ++i) {
        if (IsCancelled()) return TRunOutcome::Cancelled;
        StartFile(i);
        if (WorkOn(*Operation_, cursor, i, nullptr) == TItemResult::Stopped) return TRunOutcome::Cancelled;
    }
    return TRunOutcome::Finished;
}

// Lanes take the files in list order, so when a file's error ends the run every file before
// it has a lane already: those finish, and the files after it that are under way are stopped
// by their cancel query, as if they had not begun. This thread works as the first lane.
TRunOutcome TFilesIterationThread::WorkInLanes() {
    std::vector<std::unique_ptr<TLane>> lanes;
    const std::size_t count = std::min<std::size_t>(lanes_, Files_.size());
    for (std::size_t n = 0; n < count; ++n) {
        auto lane = std::make_unique<TLane>();
        lane->operation = Operation_->NewLane();
        if (!lane->operation) return WorkInTurn();
        TLane* l = lane.get();
        lane->operation->OnCancelQuery = [this, l] { return IsCancelled() || l->file > firstFailure_.load(); };
        lane->operation->OnProgress = [this, l](std::int64_t d, std::int64_t t, std::int64_t p, double s) {
            ReportProgress(d, t, p, s, &Files_[l->file]);
        };
        lane->operation->OnPasswordQuery = [this, l](const std::string& f, ByteString& pw) {
            return QueryPassword(f, pw, l);
        };
        lane->operation->Host = serialHost_.get();
        lanes.push_back(std::move(lane));
    }
    {
        std::lock_guard lock(turnLock_);
        fileTurns_.assign(Files_.size(), 0);
        firstUnnamed_ = firstUnended_ = 0;
    }
    std::vector<std::thread> threads;
    try {
        for (std::size_t n = 1; n < count; ++n)
            threads.emplace_back([this, l = lanes[n].get()] {
                KISSUseOwnSequence();
                RunLane(*l);
            });
    } catch (...) {
        Cancel();  // no thread for every lane: the run cannot go on as asked
        for (auto& t : threads) t.join();
        throw;
    }
    RunLane(*lanes[0]);
    for (auto& t : threads) t.join();
    if (firstFailure_.load() != SIZE_MAX) return TRunOutcome::Failed;
    return stopped_.load() ? TRunOutcome::Cancelled : TRunOutcome::Finished;
}

void TFilesIterationThread::RunLane(TLane& lane) {
    SetNamingTurn({[this, &lane] { return WaitForTurn(lane.file); }, [this, &lane] { Named(lane.file); },
                   [this, &lane] { return WaitToEnd(lane.file); }});
    struct TClearTurn {
        ~TClearTurn() { SetNamingTurn({}); }
    } clearTurn;
    for (;;) {
        if (IsCancelled()) {
            if (next_.load() < Files_.size()) stopped_.store(true);
            return;
        }
        const std::size_t i = next_.fetch_add(1);
        if (i >= Files_.size()) return;
        if (i > firstFailure_.load()) return EndTurn(i);
        lane.file = i;
        StartFile(i);
        TItemResult result;
        try {
            result = WorkOn(*lane.operation, lane.cursor, i, &lane);
        } catch (const std::exception& e) {
            {
                std::lock_guard lock(failLock_);
                if (i < firstFailure_.load()) {
                    error_ = ErrorNaming(Files_[i], e);
                    firstFailure_.store(i);
                }
            }
            return EndTurn(i);
        }
        EndTurn(i);
        if (result == TItemResult::Stopped) {
            // Stopped for a file before it that ended the run: not the user's cancel.
            if (i < firstFailure_.load()) stopped_.store(true);
            return;
        }
    }
}

// An output is named once every file before it has named its output or has been dealt with;
// the wait gives up when the run is cancelled or has ended before this file. The end is looked
// at first: the file whose error ended the run has been dealt with too, and its turn passing
// on must not name the file after it. The cancel is a flag without a signal, so the wait looks
// at it now and then.
bool TFilesIterationThread::WaitForTurn(std::size_t index) {
    std::unique_lock lock(turnLock_);
    for (;;) {
        if (IsCancelled() || index > firstFailure_.load()) return false;
        if (firstUnnamed_ >= index) return true;
        turnChanged_.wait_for(lock, std::chrono::milliseconds(20));
    }
}

// A file whose output has its name ends once every file before it has been dealt with, unless
// one of them ended the run. A cancel does not cut this wait short: the files before it have
// named their outputs too, so nothing they still do waits for anything but the disk.
bool TFilesIterationThread::WaitToEnd(std::size_t index) {
    std::unique_lock lock(turnLock_);
    for (;;) {
        if (index > firstFailure_.load()) return false;
        if (firstUnended_ >= index) return true;
        turnChanged_.wait_for(lock, std::chrono::milliseconds(20));
    }
}

void TFilesIterationThread::Named(std::size_t index) {
    {
        std::lock_guard lock(turnLock_);
        fileTurns_[index] = std::max<char>(fileTurns_[index], 1);
        while (firstUnnamed_ < fileTurns_.size() && fileTurns_[firstUnnamed_] >= 1) ++firstUnnamed_;
    }
    turnChanged_.notify_all();
}

void TFilesIterationThread::EndTurn(std::size_t index) {
    {
        std::lock_guard lock(turnLock_);
        fileTurns_[index] = 2;
        while (firstUnnamed_ < fileTurns_.size() && fileTurns_[firstUnnamed_] >= 1) ++firstUnnamed_;
        while (firstUnended_ < fileTurns_.size() && fileTurns_[firstUnended_] == 2) ++firstUnended_;
    }
    turnChanged_.notify_all();
}

void TFilesIterationThread::StartFile(std::size_t index) {
    std::lock_guard lock(progressLock_);
    progress_.currentFile = Files_[index];
    progress_.currentIndex = std::max(progress_.currentIndex, int(index + 1));
}

// A file listed below a chosen folder is worked on only in the folder it was listed in,
// reached without following a link.
TItemResult TFilesIterationThread::WorkOn(TOperation& operation, TFolderWalk::TCursor& cursor, std::size_t index,
                                          TLane* lane) {
    if (listedIn_[index] < 0) return ProcessEntry(operation, index, lane);
    TListedFileScope listed(walk_, cursor, listedIn_[index], Files_[index]);
    if (listed.Refusal().empty()) return ProcessEntry(operation, index, lane);
    SkipEntry(std::ptrdiff_t(index), Files_[index], listed.Refusal());
    return TItemResult::Skipped;
}

void TFilesIterationThread::EndRun(TRunOutcome outcome) {
    Release();
    {
        // Set under the lock, so a waiter that has just seen Running cannot miss the signal.
        std::lock_guard lock(endLock_);
        outcome_.store(outcome);
    }
    ended_.notify_all();
    host_.Ended(*this);
}

bool TFilesIterationThread::WaitForEnd(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(endLock_);
    return ended_.wait_for(lock, timeout, [this] { return outcome_.load() != TRunOutcome::Running; });
}

// Only a regular file is encrypted, decrypted or shredded: anything else (a pipe would hold
// the open for ever, a device has no content of its own) is refused before it is opened.
// A missing file goes on to the operation, whose error ends the run.
TItemResult TFilesIterationThread::ProcessEntry(TOperation& operation, std::size_t index, TLane* lane) {
    const std::string& path = Files_[index];
    // A regular file, the common case, costs one look.
    if (Mode_ == TSelectionMode::FilesOnly && !IsRegularFile(path) && FileSizeOf(path) >= 0) {
        std::string reason = PrintableName(path) + " is not a regular file; it was left alone.";
        serialHost_->ShowMessage(reason);
        SkipEntry(std::ptrdiff_t(index), path, std::move(reason));
        return TItemResult::Skipped;
    }
    operation.ResetResult();
    operation.ProcessFile(path);
    if (lane && lane->queryCancelled) {
        lane->queryCancelled = false;
        if (operation.LastResult() == TItemResult::Skipped) return TItemResult::Stopped;
    }
    switch (operation.LastResult()) {
        case TItemResult::Done: {
            std::lock_guard lock(progressLock_);
            ++doneCount_;
            break;
        }
        case TItemResult::Skipped: SkipEntry(std::ptrdiff_t(index), path, operation.LastReason()); break;
        case TItemResult::Stopped: break;
    }
    return operation.LastResult();
}

void TFilesIterationThread::SkipEntry(std::ptrdiff_t order, const std::string& path, std::string reason) {
    std::lock_guard lock(progressLock_);
    skippedFiles_.push_back({order, {path, std::move(reason)}});
}

int TFilesIterationThread::DoneCount() const {
    std::lock_guard lock(progressLock_);
    return doneCount_;
}

// In list order, however the lanes finished.
std::vector<TSkippedFile> TFilesIterationThread::SkippedFiles() const {
    std::vector<TSkippedEntry> entries;
    {
        std::lock_guard lock(progressLock_);
        entries = skippedFiles_;
    }
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
    std::vector<TSkippedFile> files;
    files.reserve(entries.size());
    for (auto& e : entries) files.push_back(std::move(e.file));
    return files;
}

void TFilesIterationThread::Collect() {
    for (auto& path : cmdLineFiles_) Append(path);
    if (Mode_ == TSelectionMode::FilesOnly) {
        // From the last entry to the first: a folder is replaced by its contents, which go to
        // the end of the list.
        for (std::size_t i = cmdLineFiles_.size(); i-- > 0;) {
            if (!DirectoryExists(cmdLineFiles_[i])) continue;
            CollectFolderFiles(cmdLineFiles_[i]);
            Files_.erase(Files_.begin() + std::ptrdiff_t(i));
            listedIn_.erase(listedIn_.begin() + std::ptrdiff_t(i));
        }
    }
    cmdLineFiles_.clear();  // they belong to this run alone
    for (const auto& root : roots_) {
        if (IsCancelled()) break;
        if (Mode_ == TSelectionMode::WholeItems && root.state == 1)
            Append(root.text);
        else
            CollectNode(root, -1);
    }
    // What the walk listed was a file when it was listed; only a path named by the user may
    // be a folder here (taken whole, for hiding).
    std::int64_t total = 1;
    for (std::size_t i = 0; i < Files_.size(); ++i) {
        if (listedIn_[i] < 0 && DirectoryExists(Files_[i])) continue;
        total += FileSizeOf(Files_[i]);
    }
    std::lock_guard lock(progressLock_);
    progress_.totalBytes = total;
    progress_.fileCount = int(Files_.size());
}

// A ticked node whose parent is partly ticked is the user's own choice, taken by its path
// as the user named it. Below a ticked folder every node is part of that choice and is
// reached from the folder without following a link, as the folder walk does; `folder` is
// the walk's number of that ticked folder, or -1.
void TFilesIterationThread::CollectNode(const TTreeNodeSnapshot& node, int folder) {
    if (node.text == kPlaceholderNodeText || IsCancelled()) return;
    if (node.state == 1) {
        const bool unexpanded = node.children.size() == 1 && node.children[0].text == kPlaceholderNodeText;
        if (Mode_ == TSelectionMode::WholeItems) {
            Append(node.path);
        } else if (node.imageIndex >= 8) {
            if (folder < 0)
                Append(node.path);
            else
                walk_.FileBelow(folder, BareName(node.path), WalkVisitor());
        } else {
            const int self = folder < 0
                                 ? walk_.Chosen(node.path, WalkVisitor())
                                 : walk_.Below(folder, BareName(WithoutTrailingSeparators(node.path)), WalkVisitor());
            if (self < 0) return;
            if (unexpanded)
                walk_.WalkFrom(self, WalkVisitor());
            else
                for (const auto& child : node.children) CollectNode(child, self);
        }
    } else if (node.state == 2) {
        for (const auto& child : node.children) CollectNode(child, -1);
    }
}

TFolderWalk::TVisitor TFilesIterationThread::WalkVisitor() {
    TFolderWalk::TVisitor visitor;
    visitor.cancel = [this] { return IsCancelled(); };
    visitor.file = [this](std::string path, int folder) { Append(std::move(path), folder); };
    visitor.skip = [this](const std::string& path, std::string reason) { SkipEntry(-1, path, std::move(reason)); };
    return visitor;
}

// Depth-first: a subfolder's files are listed where the subfolder is met. No link is
// followed, so the walk never loops and never leaves the chosen folder; a link met there, and
// a folder that cannot be listed, is a skipped item with its reason, never left out in
// silence.
void TFilesIterationThread::CollectFolderFiles(const std::string& dir) {
    if (IsCancelled()) return;
    walk_.Walk(dir, WalkVisitor());
}

void TFilesIterationThread::Append(std::string path, int folder) {
    Files_.push_back(std::move(path));
    listedIn_.push_back(folder);
    std::lock_guard lock(progressLock_);
    progress_.fileCount = int(Files_.size());
}

double TFilesIterationThread::Elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - StartTime).count();
}

void TFilesIterationThread::ReportProgress(std::int64_t done, std::int64_t total, std::int64_t processed,
                                           double seconds, const std::string* file) {
    std::lock_guard lock(progressLock_);
    auto& p = progress_;
    if (file) p.currentFile = *file;
    p.doneBytes += processed;
    p.currentFileDone = done;
    p.currentFileTotal = total;
    p.elapsedSeconds = Elapsed();
    // The last chunk's speed; when it gives none (no measurable time, or nothing counted,
    // as for small chunks of an all-at-once run), the run's average speed; failing that,
    // the estimate stays as it was.
    double rate = 0;
    if (processed > 0 && seconds > 0)
        rate = double(processed) / seconds;
    else if (p.doneBytes > 0 && p.elapsedSeconds > 0)
        rate = double(p.doneBytes) / p.elapsedSeconds;
    if (rate > 0) p.remainingSeconds = std::nearbyint(double(p.totalBytes - p.doneBytes) / rate);
}

// A password typed for another file while this one waited its turn is tried before the user
// is asked again: files worked on at once need it no more often than one after the other.
// A lane that waited for another's prompt until the user cancelled asks nothing more.
bool TFilesIterationThread::QueryPassword(const std::string& fileName, ByteString& password, TLane* lane) {
    std::lock_guard hold(serialHost_->lock);
    if (lane && IsCancelled()) {
        lane->queryCancelled = true;
        return false;
    }
    if (typedPassword_ && *typedPassword_ != password) {
        password = *typedPassword_;
        return true;
    }
    ByteString entered;
    if (!host_.AskPassword(BareName(fileName), entered)) return false;
    typedPassword_ = entered;
    password = entered;
    return true;
}

TProgressSnapshot TFilesIterationThread::Progress() const {
    std::lock_guard lock(progressLock_);
    return progress_;
}

std::shared_ptr<TFilesIterationThread> StartOperation(std::unique_ptr<TOperation> operation, TSelectionMode mode,
                                                      IOperationHost& host, std::vector<std::string> cmdLineFiles,
                                                      std::vector<TTreeNodeSnapshot> roots, unsigned lanes) {
    std::lock_guard lock(g_workerLock);
    if (g_currentWorker && g_currentWorker->Outcome() == TRunOutcome::Running) return nullptr;
    auto worker = std::make_shared<TFilesIterationThread>(std::move(operation), mode, std::move(cmdLineFiles),
                                                          std::move(roots), host, lanes);
    g_currentWorker = worker;
    worker->Start();  // last: everything the thread reads is set
    return worker;
}

std::shared_ptr<TFilesIterationThread> CurrentWorker() {
    std::lock_guard lock(g_workerLock);
    return g_currentWorker;
}

bool IsOperationRunning() {
    auto w = CurrentWorker();
    return w && w->Outcome() == TRunOutcome::Running;
}

void CancelOperation() {
    if (auto w = CurrentWorker()) {
        w->Release();
        w->Cancel();
    }
}

void StopCurrentOperation() {
    std::shared_ptr<TFilesIterationThread> w;
    {
        std::lock_guard lock(g_workerLock);
        w = std::move(g_currentWorker);
    }
    if (w) {
        w->Cancel();
        w->Wait();
    }
}

}  // namespace vantrel
