#pragma once

#include "shell/FileManagerEntries.h"

namespace vantrel {

// Nemo: a .nemo_action file per entry. Nemo's actions have no submenu of their own.
class TNemoEntries final : public TMarkedFileEntries {
public:
    using TMarkedFileEntries::TMarkedFileEntries;
    void Write(const TEntrySet& set) override;
};

}  // namespace vantrel
