#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/SecureMemory.h"
#include "operations/OperationHost.h"
#include "operations/Operations.h"
#include "platform/Files.h"

namespace vantrel {

class TFilesIterationThread;

// How ticked folders and drives are taken: FilesOnly lists the files inside them at any
// depth (encrypt, decrypt, shred); WholeItems takes each as one entry (hide).
enum class TSelectionMode { FilesOnly, WholeItems };

// A node of the files tree as the worker sees it: a copy taken on the GUI thread when the
// run starts, so the tree may change while the run goes on.
struct TTreeNodeSnapshot {
    std::string text;
    std::string path;    // the node's full path (GetNodePath)
    int state = 3;       // 1 checked, 2 partly checked, anything else not selected
    int imageIndex = 0;  // 8 or more marks a file
    std::vector<TTreeNodeSnapshot> children;
};
inline constexpr const char* kPlaceholderNodeText = "scaner_dummy";

// Progress of a run as one consistent copy.
struct TProgressSnapshot {
    double elapsedSeconds = 0;
    double remainingSeconds = 0;
    std::string currentFile;
    int currentIndex = 0;
    int fileCount = 0;
    std::int64_t doneBytes = 0;
    std::int64_t totalBytes = 1;
    std::int64_t currentFileDone = 0;
    std::int64_t currentFileTotal = 1;
};

// How a run ended. Finished: every listed file had its turn (some may have been skipped);
// Cancelled: the cancel stopped a file part-way or left files without their turn; Failed: an
// error ended the run.
enum class TRunOutcome { Running, Finished, Cancelled, Failed };

// A listed file that the operation left as it was, and why: a sentence for the user.
struct TSkippedFile {
    std::string path;
    std::string reason;
};

// One run of an operation over a selection, on a thread of its own: collect the paths, add
// up their sizes, call the operation for each, then have the host finish. With more than one
// lane, as many files are worked on at once, each by a lane of the operation on a thread of
// its own, taken in list order; every file is still complete or nothing, the host is called
// by one lane at a time, and the counts, the skipped files and the outcome are those of the
// same run one file at a time. An error that ends the run lets the files before it finish
// and stops those after it, as far as they are not complete yet.
class TFilesIterationThread : public std::enable_shared_from_this<TFilesIterationThread> {
public:
    TFilesIterationThread(std::unique_ptr<TOperation> operation, TSelectionMode mode,
                          std::vector<std::string> cmdLineFiles, std::vector<TTreeNodeSnapshot> roots,
                          IOperationHost& host, unsigned lanes = 1);
    ~TFilesIterationThread();

    void Start();
    void Wait();
    void Cancel() { stop_.store(true); }
    void Release();

    // The operation's callbacks.
    bool IsCancelled() const { return stop_.load(); }
    // `file`, when given, is the file the figures are of (a lane's).
    void ReportProgress(std::int64_t done, std::int64_t total, std::int64_t processed, double seconds,
                        const std::string* file = nullptr);
    bool QueryPassword(const std::string& fileName, ByteString& password) {
        return QueryPassword(fileName, password, nullptr);
    }

    TProgressSnapshot Progress() const;
    TRunOutcome Outcome() const { return outcome_.load(); }
    // Waits until the run has ended or the timeout has passed; true when it has ended. The
    // end is signalled, so a waiter wakes the moment the outcome is set.
    bool WaitForEnd(std::chrono::milliseconds timeout) const;
    // After a Failed run: what went wrong, naming the file it happened to.
    const std::string& ErrorMessage() const { return error_; }
    // Files the operation completed, and files it left alone with the reason; both may be
    // read at any time and are final once the run has ended.
    int DoneCount() const;
    std::vector<TSkippedFile> SkippedFiles() const;
    // The list of the run; complete once the collection is over.
    const std::vector<std::string>& Files() const { return Files_; }
    TOperation& Operation() { return *Operation_; }

    // The phases, public for tests that run them on their own thread.
    void Execute();
    void Collect();

private:
    class TSerialHost;
    struct TLane;
    struct TSkippedEntry {
        std::ptrdiff_t order;  // the file's place in the list; -1 for what the collection left out
        TSkippedFile file;
    };

    void CollectNode(const TTreeNodeSnapshot& node, int folder);
    TFolderWalk::TVisitor WalkVisitor();
    void CollectFolderFiles(const std::string& dir);
    void Append(std::string path, int folder = -1);
    TRunOutcome WorkInTurn();
    TRunOutcome WorkInLanes();
    void RunLane(TLane& lane);
    bool WaitForTurn(std::size_t index);
    void Named(std::size_t index);
    bool WaitToEnd(std::size_t index);
    void EndTurn(std::size_t index);
    bool QueryPassword(const std::string& fileName, ByteString& password, TLane* lane);
    void StartFile(std::size_t index);
    TItemResult WorkOn(TOperation& operation, TFolderWalk::TCursor& cursor, std::size_t index, TLane* lane);
    TItemResult ProcessEntry(TOperation& operation, std::size_t index, TLane* lane);
    void SkipEntry(std::ptrdiff_t order, const std::string& path, std::string reason);
    void EndRun(TRunOutcome outcome);
    double Elapsed() const;

    std::unique_ptr<TOperation> Operation_;
    TSelectionMode Mode_;
    std::vector<std::string> cmdLineFiles_;
    std::vector<TTreeNodeSnapshot> roots_;
    IOperationHost& host_;
    std::unique_ptr<TSerialHost> serialHost_;  // what the operations call
    unsigned lanes_;

    std::vector<std::string> Files_;
    // For each entry of Files_, the walk's folder it was listed in, or -1 for a path named
    // by the user (the command line, a file ticked in the tree).
    std::vector<int> listedIn_;
    TFolderWalk walk_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> released_{false};
    std::atomic<TRunOutcome> outcome_{TRunOutcome::Running};
    mutable std::mutex endLock_;
    mutable std::condition_variable ended_;
    std::string error_;
    std::thread thread_;

    // The lanes' shared state.
    std::atomic<std::size_t> next_{0};                 // the next file without a lane
    std::atomic<std::size_t> firstFailure_{SIZE_MAX};  // the first file whose error ends the run
    std::mutex failLock_;
    std::atomic<bool> stopped_{false};         // the cancel stopped a file or left files without their turn
    std::optional<ByteString> typedPassword_;  // the latest one typed, under the serial host's lock
    std::mutex turnLock_;
    std::condition_variable turnChanged_;
    // Under turnLock_: for each file, 1 once its output has its name, 2 once its lane is done
    // with it; the first file below 1, the first below 2.
    std::vector<char> fileTurns_;
    std::size_t firstUnnamed_ = 0;
    std::size_t firstUnended_ = 0;

    mutable std::mutex progressLock_;
    TProgressSnapshot progress_;
    int doneCount_ = 0;                        // under progressLock_
    std::vector<TSkippedEntry> skippedFiles_;  // under progressLock_
    std::chrono::steady_clock::time_point StartTime;
};

// The worker of the latest run, or none. Only one run at a time: StartOperation refuses
// (returns nullptr) while one is active.
// `lanes`: how many files at most are worked on at once (see TFilesIterationThread).
std::shared_ptr<TFilesIterationThread> StartOperation(std::unique_ptr<TOperation> operation, TSelectionMode mode,
                                                      IOperationHost& host, std::vector<std::string> cmdLineFiles = {},
                                                      std::vector<TTreeNodeSnapshot> roots = {}, unsigned lanes = 1);
void CancelOperation();
std::shared_ptr<TFilesIterationThread> CurrentWorker();
bool IsOperationRunning();
// Stops the current run and waits for its thread (shutdown).
void StopCurrentOperation();

}  // namespace vantrel
