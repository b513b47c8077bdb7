#include "shell/NemoEntries.h"

namespace vantrel {

namespace {

// Name and Comment of Nemo actions take the selection's tokens too.
std::string NemoText(std::string_view text) { return KeyFileEscape(PercentDoubled(text)); }

// One element of a key file's list: its separator escaped too.
std::string KeyFileListItem(std::string_view value) {
    std::string out;
    for (char c : KeyFileEscape(value)) {
        if (c == ';') out += '\\';
        out += c;
    }
    return out;
}

std::string NemoActionText(const TEntry& entry, const std::string& helperPath) {
    // Nemo puts each URI in double quotes (Quote=double); a URI holds no quote, blank or
    // backslash, so no file name can break the command line apart. Dependencies hides the
    // action once the helper is gone.
    return "[Nemo Action]\n" + std::string(kMarker) + "\nActive=true\nName=" + NemoText(entry.Caption) +
           "\nComment=" + NemoText(entry.Hint) + "\nExec=" + KeyFileEscape(PercentDoubled(ShellQuote(helperPath))) +
           " --uris " + entry.Switch +
           " %U\nQuote=double\nSelection=notnone\nExtensions=any;\nDependencies=" + KeyFileListItem(helperPath) + ";\n";
}

}  // namespace

void TNemoEntries::Write(const TEntrySet& set) {
    EnsureFolder(folder_);
    for (const auto& entry : set.Entries)
        WriteFileAtomically(folder_ + FreeName(folder_, "vantrel-" + entry.Id, ".nemo_action", false),
                            NemoActionText(entry, set.HelperPath), kReadable);
}

}  // namespace vantrel
