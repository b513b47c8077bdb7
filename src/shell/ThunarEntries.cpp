/*
 * Puts one Thunar custom action per entry into the user's uca.xml and takes them out again,
 * keeping every other byte of the file. Write starts from the existing file, or else from the
 * first readable action list among the system configuration folders, or else from an empty
 * skeleton, and merges our actions in through MergeUcaXml. When Write creates the file, it leaves
 * a registry value behind. Remove deletes the file only when that value is there and nothing but a
 * system or empty list would remain. Present reports whether the file holds any of our actions.
 */
#include "shell/ThunarEntries.h"

#include <cerrno>
#include <cstdlib>

#include "platform/Folders.h"
#include "platform/Registry.h"
#include "platform/TextFile.h"
#include "shell/UcaXml.h"

namespace vantrel {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUcaSkeleton = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n</actions>\n";
constexpr std::string_view kUcaCreatedValue = "ThunarActionsCreated";

constexpr std::string_view kThunarGone =
    "Vantrel is not installed any more. Its actions can be deleted in Thunar under Edit, Configure custom actions.";

std::string UcaActionText(const TEntry& entry, const std::string& helperPath, bool cascade) {
    std::string text = "<action>\n\t<icon></icon>\n\t<name>" + XmlEscape(entry.Caption) + "</name>\n";
    if (cascade) text += "\t<submenu>" + std::string(kSubmenu) + "</submenu>\n";
    // Thunar runs the command with /bin/sh -c and quotes each path it puts for %F; a literal
    // percent sign is written twice. Its actions cannot hide themselves, so once the helper is
    // gone the command says so.
    const std::string helper = PercentDoubled(ShellQuote(helperPath));
    const std::string command = "if [ -x " + helper + " ]; then exec " + helper + " " + entry.Switch +
                                " %F; fi; notify-send --app-name=Vantrel Vantrel " +
                                ShellQuote(PercentDoubled(kThunarGone)) + "; exit 1";
    text += "\t<unique-id>" + std::string(kUniqueIdPrefix) + entry.Id + "</unique-id>\n\t<command>" +
            XmlEscape(command) + "</command>\n\t<description>" + XmlEscape(entry.Hint) +
            "</description>\n\t<range>*</range>\n\t<patterns>*</patterns>\n\t<directories/>\n\t<audio-files/>\n"
            "\t<image-files/>\n\t<other-files/>\n\t<text-files/>\n\t<video-files/>\n</action>\n";
    return text;
}

// What Thunar shows when the user has no uca.xml of their own: the first one of the
// system's configuration folders, else none.
std::string SystemUcaXml() {
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    // An unset or empty XDG_CONFIG_DIRS falls back to /etc/xdg, the XDG default for system
    // configuration folders.
    std::string list = dirs && *dirs ? dirs : "/etc/xdg";
    std::size_t start = 0;
    // The bound is inclusive, so a trailing colon yields one empty last piece; that piece is
    // skipped below, like any relative folder.
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        const std::string dir = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && dir[0] == '/') {
            const std::string file = WithTrailingSeparator(dir) + "Thunar/uca.xml";
            // A file that cannot be read, or is not an action list, passes the search on to the
            // next folder instead of failing Write.
            try {
                if (FileExists(file)) {
                    std::string text = ReadFileBytes(file);
                    if (ScanUcaXml(text)) return text;
                }
            } catch (const EFileError&) {
            }
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // With no system list, Write still has an action list to merge into.
    return std::string(kUcaSkeleton);
}

fs::perms ModeOf(const std::string& path) {
    std::error_code ec;
    auto status = fs::status(path, ec);
    // If the mode cannot be read, the file is written as readable.
    return ec ? kReadable : status.permissions();
}

}  // namespace

// Not an action list: EEntriesLeftOut, the file as it was.
void TThunarEntries::Write(const TEntrySet& set) {
    // Checked before anything is written, because it decides both the registry record and the mode
    // of the new file.
    const bool created = !FileExists(file_);
    const std::string base = created ? SystemUcaXml() : ReadFileBytes(file_);
    std::string ours;
    for (const auto& entry : set.Entries) ours += UcaActionText(entry, set.HelperPath, set.Cascade);
    auto merged = MergeUcaXml(base, ours);
    if (!merged)
        throw EEntriesLeftOut("Thunar's actions were left as they are: " + file_ + " is not a list of actions", EINVAL);
    EnsureFolder(FolderOf(file_));
    // The record is written only when no file existed, so Remove never deletes a uca.xml the user
    // already had.
    if (created) WriteRegistryString(kRecordRoot, kRecordKey, kUcaCreatedValue, "1");
    // A file that already existed keeps its permission bits.
    WriteFileAtomically(file_, *merged, created ? kReadable : ModeOf(file_));
}

void TThunarEntries::Remove() {
    if (!FileExists(file_)) return;
    const std::string text = ReadFileBytes(file_);
    auto merged = MergeUcaXml(text, "");
    // Text that is not an action list is left alone, and the record stays with it.
    if (!merged) return;
    const bool created = ReadRegistryString(kRecordRoot, kRecordKey, kUcaCreatedValue).has_value();
    // The file goes only if what remains equals what Thunar shows without it: the first system
    // list, or the empty skeleton Write starts from.
    if (created && (*merged == SystemUcaXml() || *merged == kUcaSkeleton)) {
        DeleteFile(file_);
    } else if (*merged != text) {
        WriteFileAtomically(file_, *merged, ModeOf(file_));
    }
    // The record goes after any rewrite or delete, so a later Write that finds a file treats it as
    // the user's.
    DeleteRegistryValue(kRecordRoot, kRecordKey, kUcaCreatedValue);
}

bool TThunarEntries::Present() const {
    if (!FileExists(file_)) return false;
    try {
        // A file that cannot be read counts as holding none of ours.
        return HoldsOurUcaActions(ReadFileBytes(file_));
    } catch (const EFileError&) {
        return false;
    }
}

}  // namespace vantrel
