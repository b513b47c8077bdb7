#pragma once

#include "shell/FileManagerEntries.h"

namespace vantrel {

// Dolphin (KIO): one executable service menu holding every entry, for local files only.
class TServiceMenuEntries final : public TMarkedFileEntries {
public:
    using TMarkedFileEntries::TMarkedFileEntries;
    void Write(const TEntrySet& set) override;
};

}  // namespace vantrel
