/*
 * Builds the text of a KDE service menu that lists one action per entry, each running the helper,
 * and writes it as one executable desktop file in the menu folder under the name FreeName gives.
 */
#include "shell/ServiceMenuEntries.h"

namespace vantrel {

namespace {

std::string ServiceMenuText(const TEntrySet& set) {
    std::string text = "[Desktop Entry]\n" + std::string(kMarker) +
                       "\nType=Service\nName=Vantrel\nX-KDE-ServiceTypes=KonqPopupMenu/Plugin\nMimeType=all/all;\n"
                       "X-KDE-Protocol=file\nTryExec=" +
                       KeyFileEscape(set.HelperPath) + "\n";
    if (set.Cascade) text += "X-KDE-Submenu=" + std::string(kSubmenu) + "\n";
    text += "Actions=";
    // Each action's group is named vantrel_ plus the entry id, the same form the headers below
    // use: an id of x gives "Actions=vantrel_x;" and "[Desktop Action vantrel_x]".
    for (const auto& entry : set.Entries) text += "vantrel_" + entry.Id + ";";
    text += "\n";
    for (const auto& entry : set.Entries)
        text += "\n[Desktop Action vantrel_" + entry.Id + "]\nName=" + KeyFileEscape(entry.Caption) +
                "\nExec=" + DesktopExecLine(set.HelperPath, entry) + "\n";
    return text;
}

}  // namespace

void TServiceMenuEntries::Write(const TEntrySet& set) {
    EnsureFolder(folder_);
    // KIO refuses a user's service menu that is not executable.
    WriteFileAtomically(folder_ + FreeName(folder_, "vantrel", ".desktop", false), ServiceMenuText(set), kExecutable);
}

}  // namespace vantrel
