#pragma once

#include <string>
#include <utility>

#include "shell/FileManagerEntries.h"

namespace vantrel {

// Thunar: our actions merged into the user's uca.xml, the user's own kept as they are. A file
// that is not an action list is left alone (EEntriesLeftOut). When activation created the
// file, removal deletes it again once it holds no more than it would have without ours.
class TThunarEntries final : public IFileManagerEntries {
public:
    explicit TThunarEntries(std::string file) : file_(std::move(file)) {}
    void Write(const TEntrySet& set) override;
    void Remove() override;
    bool Present() const override;

private:
    std::string file_;
};

}  // namespace vantrel
