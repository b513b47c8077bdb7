#pragma once

#include <functional>

namespace vantrel {

// Files of one run worked on at once name their outputs in list order and end in list order,
// as one file at a time would: where two files of a run come out under one name, the earlier
// one has it, and a file whose error ends the run leaves the files after it as if they had
// not begun. Between the two, once a file's output has its name, the files after it may name
// theirs while that name is still being flushed to the disk. The worker sets, for the thread
// of each lane, what to wait for; false drops the output (the run was cancelled before it was
// named, or ended before this file).
struct TNamingTurn {
    std::function<bool()> waitToName;  // every file before it has named its output or ended
    std::function<void()> named;       // this file's output has its name
    std::function<bool()> waitToEnd;   // every file before it has ended
};
void SetNamingTurn(TNamingTurn turn);  // for the calling thread; empty: no waiting
bool WaitForNamingTurn();              // true at once when the calling thread has none
void PassNamingTurn();
bool WaitForEndingTurn();

}  // namespace vantrel
