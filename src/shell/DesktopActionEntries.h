#pragma once

#include "shell/FileManagerEntries.h"

namespace vantrel {

// PCManFM, PCManFM-Qt and caja-actions: a freedesktop file-manager action per entry, and a
// menu of them when cascaded.
class TDesktopActionEntries final : public TMarkedFileEntries {
public:
    using TMarkedFileEntries::TMarkedFileEntries;
    void Write(const TEntrySet& set) override;
};

}  // namespace vantrel
