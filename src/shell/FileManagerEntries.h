#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Files.h"

namespace vantrel {

// One menu entry: its switch, the message constants of its caption and hint, and the id our
// files and Thunar actions are named after.
struct TItem {
    std::string_view Id, Switch, CaptionConstant, HintConstant;
};
inline constexpr TItem kItems[] = {
    {"encrypt", "/encrypt", "Encrypt", "Encrypt_desc"},
    {"decrypt", "/decrypt", "Decrypt", "Decrypt_desc"},
    {"shred", "/shred", "Shred", "Shred_desc"},
    {"hide", "/hide", "Hide", "Hide_desc"},
};

// The line our files carry (a comment in the scripts), the name of the submenu, and how our
// Thunar actions' unique-ids begin: removal goes by these, whatever language or layout the
// entries were written in.
inline constexpr std::string_view kMarker = "X-Vantrel-Entry=true";
inline constexpr std::string_view kSubmenu = "Vantrel";
inline constexpr std::string_view kUniqueIdPrefix = "vantrel-";

// Where activation remembers the folders it had to create and whether it created uca.xml.
inline constexpr std::string_view kRecordRoot = "HKEY_CURRENT_USER";
inline constexpr std::string_view kRecordKey = "Software\\Halcorne\\Vantrel\\ContextMenu";

// An entry in the current language.
struct TEntry {
    std::string Id, Switch, Caption, Hint;
};

// What activation writes: the entries, the program they call, and whether they go into a
// "Vantrel" submenu where the file manager has one.
struct TEntrySet {
    std::vector<TEntry> Entries;
    std::string HelperPath;
    bool Cascade = false;
};

// One file manager's share of the entries, in the folder or file that it reads them from.
class IFileManagerEntries {
public:
    virtual ~IFileManagerEntries() = default;
    // Writes the entries next to any of the user's own; a folder or file that cannot be
    // written raises EFileError.
    virtual void Write(const TEntrySet& set) = 0;
    // Takes out our entries and nothing else.
    virtual void Remove() = 0;
    // Whether any of our entries is in place. Reads only.
    virtual bool Present() const = 0;
};

// A file manager whose entries are files of their own in one folder, each carrying our marker:
// removal and the check for them go by the marker.
class TMarkedFileEntries : public IFileManagerEntries {
public:
    explicit TMarkedFileEntries(std::string folder) : folder_(std::move(folder)) {}
    void Remove() override;
    bool Present() const override;

protected:
    std::string folder_;  // with its trailing separator
};

// Raised by a writer that left a file of the user's as it was, since it could not place the
// entries in it; the other file managers still get theirs.
class EEntriesLeftOut : public EFileError {
public:
    using EFileError::EFileError;
};

// ---- what the writers share ------------------------------------------------------------------

// $XDG_DATA_HOME and $XDG_CONFIG_HOME (or their defaults below $HOME), with a trailing separator.
std::string DataHome();
std::string ConfigHome();

// Creates the folder with its parents and records the topmost one that was missing.
void EnsureFolder(const std::string& folder);
// Removes the recorded folders again where nothing but empty folders is left in them, and
// forgets the record.
void RemoveRecordedFolders();

inline constexpr std::filesystem::perms kExecutable =
    std::filesystem::perms::owner_all | std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
    std::filesystem::perms::others_read | std::filesystem::perms::others_exec;
inline constexpr std::filesystem::perms kReadable =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read |
    std::filesystem::perms::others_read;
void WriteFileAtomically(const std::string& path, std::string_view content, std::filesystem::perms mode);

// A regular file (not a link) that carries our marker line, in a key file or as a comment.
bool IsOurFile(const std::string& path);
void RemoveOurFiles(const std::string& folder);
bool HoldsOurFiles(const std::string& folder);

// A name in the folder that nothing holds yet: stem + extension, else with " (Vantrel)",
// " (Vantrel 2)", ... (spelledOut) or "-2", "-3", ... appended to the stem.
std::string FreeName(const std::string& folder, const std::string& stem, const std::string& extension, bool spelledOut);
// A caption as a file name: no separator, no control character, not hidden, not empty.
std::string FileNameOf(const std::string& caption, const std::string& fallback);

// ---- quoting for the command lines the entries carry ------------------------------------------

std::string ShellQuote(std::string_view argument);        // POSIX sh single quotes
std::string DesktopExecQuote(std::string_view argument);  // desktop entry Exec rules, before key-file escaping
std::string KeyFileEscape(std::string_view value);        // \\, \n, \t, \r, leading blank as \s
std::string XmlEscape(std::string_view text);
// Command lines read "%" as the start of a field code: a literal one is written twice.
std::string PercentDoubled(std::string_view text);
// The Exec value of a desktop entry that calls the helper with the entry's switch and the
// selected files.
std::string DesktopExecLine(const std::string& helperPath, const TEntry& entry);

}  // namespace vantrel
