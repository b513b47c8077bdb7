#include "shell/DesktopActionEntries.h"

#include "platform/Process.h"

namespace vantrel {

namespace {

// libfm (PCManFM) looks TryExec up in PATH only, so an absolute path would hide the entry for
// good. The program's name serves when PATH leads to this very program (an installed
// package: the name goes with it); otherwise the entries go without the guard.
std::string TryExecLineOnPath(const std::string& helperPath) {
    const std::string program = FolderOf(helperPath) + "vantrel";
    const std::string found = FindProgramInPath("vantrel");
    std::error_code ec;
    if (found.empty() || !std::filesystem::equivalent(found, program, ec)) return {};
    return "TryExec=vantrel\n";
}

// Only keys that libfm's action module reads safely: a "Schemes=" line crashes PCManFM at
// start (local files are the default anyway). libfm labels an item with its tooltip: an
// action without one shows its name, a submenu without one nothing, so the submenu's tooltip
// is its name.
std::string FileManagerActionText(const TEntry& entry, const std::string& helperPath, const std::string& tryExec) {
    return "[Desktop Entry]\n" + std::string(kMarker) + "\nType=Action\nName=" + KeyFileEscape(entry.Caption) + "\n" +
           tryExec + "Profiles=vantrel;\n\n[X-Action-Profile vantrel]\nName=" + KeyFileEscape(entry.Caption) + "\n" +
           tryExec + "MimeTypes=all/all;\nExec=" + DesktopExecLine(helperPath, entry) + "\n";
}

}  // namespace

void TDesktopActionEntries::Write(const TEntrySet& set) {
    EnsureFolder(folder_);
    const std::string tryExec = TryExecLineOnPath(set.HelperPath);
    std::string itemsList;
    for (const auto& entry : set.Entries) {
        const std::string name = FreeName(folder_, "vantrel-" + entry.Id, ".desktop", false);
        WriteFileAtomically(folder_ + name, FileManagerActionText(entry, set.HelperPath, tryExec), kReadable);
        itemsList += name.substr(0, name.size() - 8) + ";";
    }
    if (!set.Cascade) return;
    WriteFileAtomically(folder_ + FreeName(folder_, "vantrel-menu", ".desktop", false),
                        "[Desktop Entry]\n" + std::string(kMarker) + "\nType=Menu\nName=" + std::string(kSubmenu) +
                            "\nTooltip=" + std::string(kSubmenu) + "\n" + tryExec + "ItemsList=" + itemsList + "\n",
                        kReadable);
}

}  // namespace vantrel
