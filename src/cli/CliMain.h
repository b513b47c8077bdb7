#pragma once

#include <string>
#include <vector>

#include "cli/CliContext.h"

namespace vantrel::cli {

// One vantrel-cli command, `args` without the program's name, run on the given context.
// Returns the exit status: 0 every file done, 1 a file failed or was skipped, 2 a usage
// error.
int Run(TCliContext& context, const std::vector<std::string>& args);

// vantrel-cli: Run on the process's own streams and terminal, with Ctrl-C as the cancel.
int Main(int argc, char** argv);

}  // namespace vantrel::cli
