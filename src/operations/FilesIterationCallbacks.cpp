/*
 * Reads the running worker's progress for the progress window, either one figure per call or all
 * figures at once through GetProgress. Each call takes a new snapshot, so figures from separate
 * getters may come from different moments.
 */
#include "operations/FilesIterationCallbacks.h"

#include "operations/FilesIterationThread.h"

namespace vantrel {

namespace {

TProgressSnapshot Current() {
    auto w = CurrentWorker();
    // An ended worker gives the defaults, not its last figures.
    return w && w->Outcome() == TRunOutcome::Running ? w->Progress() : TProgressSnapshot{};
}

}  // namespace

double GetElapsedTime() { return Current().elapsedSeconds; }
double GetRemainingTime() { return Current().remainingSeconds; }
std::string GetCurrentFileName() { return Current().currentFile; }
int GetCurrentFileIndex() { return Current().currentIndex; }
int GetFileCount() { return Current().fileCount; }
std::int64_t GetDoneBytes() { return Current().doneBytes; }
std::int64_t GetTotalBytes() {
    const auto t = Current().totalBytes;
    // A total of 0 or less is reported as 1, so it can be used as a divisor.
    return t > 0 ? t : 1;
}
std::int64_t GetCurrentFileDone() { return Current().currentFileDone; }
std::int64_t GetCurrentFileTotal() { return Current().currentFileTotal; }

TProgressSnapshot GetProgress() {
    auto p = Current();
    if (p.totalBytes <= 0) p.totalBytes = 1;
    return p;
}

}  // namespace vantrel
