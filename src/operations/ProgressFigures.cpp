/*
 * Turns one progress snapshot into the figures a progress display shows: FormatProgress takes two
 * percentages from ProgressPercent and two hh:mm:ss texts from FormatProgressTime.
 */
#include "operations/ProgressFigures.h"

#include <cmath>
#include <cstdio>

namespace vantrel {

TProgressFigures FormatProgress(const TProgressSnapshot& progress) {
    TProgressFigures f;
    f.filePercent = ProgressPercent(progress.currentFileDone, progress.currentFileTotal);
    f.allPercent = ProgressPercent(progress.doneBytes, progress.totalBytes);
    f.elapsed = FormatProgressTime(progress.elapsedSeconds);
    f.remaining = FormatProgressTime(progress.remainingSeconds);
    return f;
}

int ProgressPercent(std::int64_t part, std::int64_t whole) {
    if (whole <= 0) return 0;
    // Example: part 1 and whole 3 give 33.33, so 33; a part above the whole is held at 100.
    const double p = std::nearbyint(double(part) / double(whole) * 100.0);
    return p < 0 ? 0 : p > 100 ? 100 : int(p);
}

std::string FormatProgressTime(double seconds) {
    const long long ms = std::isfinite(seconds) && seconds > 0 ? std::llround(seconds * 1000.0) : 0;
    // Example: 90061.4996 seconds round to 90061500 ms, so 90061 s; dropping the day leaves 3661,
    // shown as 01:01:01.
    const long long s = ms / 1000 % 86400;
    char text[16];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

}  // namespace vantrel
