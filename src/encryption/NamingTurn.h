#pragma once

#include <functional>

namespace vantrel {

// Files of one run worked on at once name their outputs in list order, as one file at a time
// would: where two files of a run come out under one name, the earlier one has it. The worker
// sets, for the thread of each lane, what to wait for before an output is named; false drops
// the output (the run was cancelled, or ended before this file).
using TNamingTurn = std::function<bool()>;
void SetNamingTurn(TNamingTurn turn);  // for the calling thread; empty: no waiting
bool WaitForNamingTurn();              // true at once when the calling thread has none

}  // namespace vantrel
