#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Storage.h"

namespace vantrel {

// What the shredder says before it starts: for each file system or device among the paths on
// which overwriting in place may not reach earlier copies of the data, one message naming it
// and the first of the paths that lies there. Empty when no such storage is known.
std::vector<std::string> ShredStorageWarnings(const std::vector<std::string>& paths);

// The question put after the warnings, before anything is overwritten.
std::string ShredAnywayQuestion();

// Where the judgement of the storage comes from; tests put a stand-in here. An empty source
// puts the platform's back.
using TOverwriteConcernSource = std::function<TOverwriteConcern(const std::string& path)>;
void SetOverwriteConcernSource(TOverwriteConcernSource source);

}  // namespace vantrel
