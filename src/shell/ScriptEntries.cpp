#include "shell/ScriptEntries.h"

namespace vantrel {

namespace {

// The script takes the selection from the file manager's variable of URIs (`uriVariable`):
// the names it passes as arguments have every "%xx" taken out. Once the program is gone, the
// script says so instead of failing without a word.
std::string ScriptText(const TEntry& entry, const std::string& helperPath, std::string_view uriVariable) {
    return "#!/bin/sh\n# " + std::string(kMarker) +
           "\n# Hands the selection to Vantrel. Written by \"vantrel /activate\", removed by \"vantrel /deactivate\".\n"
           "helper=" +
           ShellQuote(helperPath) +
           "\n"
           "if [ ! -x \"$helper\" ]; then\n"
           "    message=\"Vantrel is not installed any more (no $helper). This menu entry can be deleted: $0\"\n"
           "    echo \"$message\" >&2\n"
           "    command -v notify-send >/dev/null && notify-send --app-name=Vantrel Vantrel \"$message\"\n"
           "    exit 1\n"
           "fi\n"
           "exec \"$helper\" --uris-from " +
           std::string(uriVariable) + " " + entry.Switch + " \"$@\"\n";
}

}  // namespace

void TScriptEntries::Write(const TEntrySet& set) {
    std::string folder = scripts_;
    // A file of the user's named like the submenu keeps the scripts at the top.
    const TPathKind submenu = PathKindOf(scripts_ + std::string(kSubmenu));
    if (set.Cascade && (submenu == TPathKind::Missing || submenu == TPathKind::Directory)) folder = SubmenuFolder();
    EnsureFolder(folder);
    for (const auto& entry : set.Entries) {
        const std::string name = FreeName(folder, FileNameOf(entry.Caption, entry.Id), "", true);
        WriteFileAtomically(folder + name, ScriptText(entry, set.HelperPath, uriVariable_), kExecutable);
    }
}

void TScriptEntries::Remove() {
    RemoveOurFiles(scripts_);
    RemoveOurFiles(SubmenuFolder());
}

bool TScriptEntries::Present() const { return HoldsOurFiles(scripts_) || HoldsOurFiles(SubmenuFolder()); }

}  // namespace vantrel
