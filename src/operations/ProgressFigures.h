#pragma once

#include <cstdint>
#include <string>

#include "operations/FilesIterationThread.h"

namespace vantrel {

// What a progress display shows of one snapshot of a run, worked out in one place so that
// the window and the terminal never disagree.
struct TProgressFigures {
    int filePercent = 0;    // of the current file
    int allPercent = 0;     // of the whole run
    std::string elapsed;    // "hh:mm:ss"
    std::string remaining;  // "hh:mm:ss", the estimate
};

TProgressFigures FormatProgress(const TProgressSnapshot& progress);

// part / whole * 100, rounded to the nearest integer (halves to even), within 0 to 100.
int ProgressPercent(std::int64_t part, std::int64_t whole);
// "hh:mm:ss" of a span of seconds, shown as a time of day: milliseconds rounded, then
// seconds cut, whole days dropped.
std::string FormatProgressTime(double seconds);

}  // namespace vantrel
