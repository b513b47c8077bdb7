#pragma once

namespace vantrel {

// Keeps what the process holds (passwords, keys, the decrypted text of a file) out of a core
// file: no core is written when the process crashes or is sent SIGQUIT, and other processes
// of the same user cannot attach to it and read its memory. Called first thing by the
// programs; tests leave it alone, so that a crashing test still leaves its core.
void HardenProcess();

}  // namespace vantrel
