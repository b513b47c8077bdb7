#pragma once

#include <string>

#include "shell/FileManagerEntries.h"

namespace vantrel {

// Nautilus and Caja: an executable script per entry in the file manager's scripts folder, in
// its "Vantrel" subfolder when cascaded. The file manager hands the selection over in an
// environment variable of URIs.
class TScriptEntries final : public IFileManagerEntries {
public:
    TScriptEntries(std::string scriptsFolder, std::string uriVariable)
        : scripts_(std::move(scriptsFolder)), uriVariable_(std::move(uriVariable)) {}
    void Write(const TEntrySet& set) override;
    void Remove() override;
    bool Present() const override;

private:
    std::string SubmenuFolder() const { return scripts_ + std::string(kSubmenu) + "/"; }
    std::string scripts_;  // with its trailing separator
    std::string uriVariable_;
};

}  // namespace vantrel
