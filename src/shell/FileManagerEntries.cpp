/*
 * Gives the file-manager entry writers what they share. It finds the data and config folders, and
 * creates folders while recording in the registry the topmost one it had to create, so
 * deactivation can take them away again. It writes files atomically with a mode, and recognizes
 * our files by the marker line in their first 64 KiB. It also picks unused file names and does the
 * quoting that shell scripts, desktop-entry Exec lines, key files and XML need.
 * TMarkedFileEntries' Remove and Present both go through OurFiles, so they agree on which files
 * are ours.
 */
#include "shell/FileManagerEntries.h"

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "base/PrintableText.h"
#include "platform/Folders.h"
#include "platform/Registry.h"

namespace vantrel {

namespace fs = std::filesystem;

namespace {

// Only an absolute value counts; an unset, empty or relative one gives an empty string, and the
// caller falls back to its default.
std::string AbsoluteEnvFolder(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? WithTrailingSeparator(value) : std::string();
}

// The folders that activation created, oldest first.
std::vector<std::string> RecordedFolders() {
    std::vector<std::string> folders;
    // Reads Folder1, Folder2, ... and stops at the first number that is missing, so any value
    // after a gap is never seen.
    for (int i = 1;; ++i) {
        auto folder = ReadRegistryString(kRecordRoot, kRecordKey, "Folder" + std::to_string(i));
        if (!folder) return folders;
        folders.push_back(*folder);
    }
}

void RecordFolder(const std::string& folder) {
    // Appends after the last one read: with Folder1 and Folder2 present, this writes Folder3.
    const auto count = RecordedFolders().size();
    WriteRegistryString(kRecordRoot, kRecordKey, "Folder" + std::to_string(count + 1), folder);
}

// Removes the folder and every folder below it that holds nothing else.
void RemoveEmptyFolders(const std::string& folder) {
    if (PathKindOf(folder) != TPathKind::Directory) return;
    // A folder that cannot be listed keeps its children, but its own removal is still tried below.
    try {
        for (const auto& entry : ListDirectory(folder))
            if (entry.isDirectory) RemoveEmptyFolders(JoinPath(folder, entry.name));
    } catch (const EFileError&) {
    }
    std::error_code ec;
    // fs::remove deletes a directory only when it is empty, so a folder still holding a file
    // stays, and the error is ignored.
    fs::remove(folder, ec);
}

// The first bytes of a file: the marker stands near the top, whatever follows.
std::string ReadHead(const std::string& path, std::size_t limit) {
    TFileStream file(path, TFileMode::Read);
    // Read may return less than asked, so it loops until `limit` bytes or the end, then cuts the
    // string to what was read.
    std::string text(limit, '\0');
    std::size_t got = 0;
    while (got < limit) {
        const std::size_t n = file.Read(text.data() + got, limit - got);
        if (n == 0) break;
        got += n;
    }
    text.resize(got);
    return text;
}

}  // namespace

std::string DataHome() {
    std::string folder = AbsoluteEnvFolder("XDG_DATA_HOME");
    if (!folder.empty()) return folder;
    const char* home = std::getenv("HOME");
    // With HOME unset or empty this gives "/.local/share/".
    return WithTrailingSeparator(home && *home ? home : "/") + ".local/share/";
}

std::string ConfigHome() { return RoamingDataRoot(); }

void EnsureFolder(const std::string& folder) {
    std::string topmostMissing;
    // Walks from the folder toward the root until a folder exists. With only /home/u/.local
    // present, creating /home/u/.local/share/nemo/actions/ leaves topmostMissing at
    // "/home/u/.local/share".
    for (fs::path p = fs::path(folder).lexically_normal(); !p.empty() && p != p.root_path(); p = p.parent_path()) {
        if (FileExists(p.string())) break;
        topmostMissing = p.string();
        // The path without its separator is the same folder, so this steps past it instead of
        // checking it twice.
        if (p.filename().empty()) p = p.parent_path();  // a trailing separator
    }
    if (!CreateFolderWithParents(folder)) throw EFileError("Cannot create folder " + folder, errno);
    // Recorded only after the creation succeeded; a folder that already existed records nothing.
    if (!topmostMissing.empty()) RecordFolder(WithTrailingSeparator(topmostMissing));
}

void RemoveRecordedFolders() {
    const auto folders = RecordedFolders();
    // Newest record first; the whole key is then deleted whether or not the folders could go,
    // dropping every value kept under it.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) RemoveEmptyFolders(*it);
    DeleteRegistryKey(kRecordRoot, kRecordKey);
}

void WriteFileAtomically(const std::string& path, std::string_view content, fs::perms mode) {
    TAtomicOutput out(path);
    out.Write(content.data(), content.size());
    out.Commit();
    std::error_code ec;
    // The file is already committed when this runs; a mode that cannot be set is left as it is.
    fs::permissions(path, mode, ec);
}

bool IsOurFile(const std::string& path) {
    if (PathKindOf(path) != TPathKind::Regular) return false;
    std::string text;
    try {
        // Only the first 64 KiB are searched; a marker further down is not found.
        text = ReadHead(path, 1 << 16);
    } catch (const EFileError&) {
        return false;
    }
    std::size_t start = 0;
    // The marker counts only as a whole line, bare (key files) or after "# " (scripts), with a
    // trailing '\r' ignored: "# X-Vantrel-Entry=true\r" matches, "#X-Vantrel-Entry=true" does not.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        // At the last line, substr with npos takes the rest of the text; `start <= size` lets an
        // empty last piece be checked too.
        std::string_view line = std::string_view(text).substr(start, end == std::string::npos ? end : end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line == kMarker || (line.starts_with("# ") && line.substr(2) == kMarker)) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

namespace {

// Our files in the folder; none when it cannot be listed.
std::vector<std::string> OurFiles(const std::string& folder) {
    std::vector<std::string> ours;
    try {
        // `folder` must end in a separator, since names are appended to it directly; files found
        // before a listing error are kept.
        for (const auto& entry : ListDirectory(folder))
            if (IsOurFile(folder + entry.name)) ours.push_back(folder + entry.name);
    } catch (const EFileError&) {
    }
    return ours;
}

}  // namespace

void RemoveOurFiles(const std::string& folder) {
    for (const auto& path : OurFiles(folder)) DeleteFile(path);
}

bool HoldsOurFiles(const std::string& folder) { return !OurFiles(folder).empty(); }

void TMarkedFileEntries::Remove() { RemoveOurFiles(folder_); }

bool TMarkedFileEntries::Present() const { return HoldsOurFiles(folder_); }

// Spelled out, "Encrypt" becomes "Encrypt", then "Encrypt (Vantrel)", then "Encrypt (Vantrel 2)".
// Otherwise "vantrel-encrypt" with ".desktop" becomes "vantrel-encrypt.desktop", then
// "vantrel-encrypt-2.desktop".
std::string FreeName(const std::string& folder, const std::string& stem, const std::string& extension,
                     bool spelledOut) {
    for (int n = 1;; ++n) {
        std::string name = stem;
        if (n > 1) {
            // Appended piece by piece: GCC 12 at -O3 takes a literal joined in front of a
            // temporary string for an overlapping copy (-Wrestrict).
            if (spelledOut && n == 2) {
                name += " (Vantrel)";
            } else if (spelledOut) {
                name += " (Vantrel ";
                name += std::to_string(n - 1);
                name += ')';
            } else {
                name += '-';
                name += std::to_string(n);
            }
        }
        name += extension;
        if (!FileExists(folder + name)) return name;
    }
}

// '/' becomes '-', control bytes and DEL are dropped, and leading dots are removed: "../x" gives
// "-x", and "..." gives the fallback.
std::string FileNameOf(const std::string& caption, const std::string& fallback) {
    std::string name;
    for (char c : caption) {
        if (c == '/')
            name += '-';
        else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            name += c;
    }
    while (!name.empty() && name.front() == '.') name.erase(0, 1);
    return name.empty() ? fallback : name;
}

std::string ShellQuote(std::string_view argument) {
    // Each quote closes the quoting, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    std::string out = "'";
    for (char c : argument) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

std::string DesktopExecQuote(std::string_view argument) {
    constexpr std::string_view reserved = " \t\n\"'\\><~|&;$*?#()`";
    // Left bare only when non-empty and free of reserved characters; an empty argument becomes "".
    if (!argument.empty() && argument.find_first_of(reserved) == std::string_view::npos) return std::string(argument);
    std::string out = "\"";
    for (char c : argument) {
        // Inside double quotes only these four characters are escaped: "a$b" becomes "a\$b" with
        // the quotes.
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string KeyFileEscape(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\\')
            out += "\\\\";
        else if (c == ' ' && i == 0)
            out += "\\s";
        else if (const char* escape = LineControlEscape(static_cast<unsigned char>(c)))
            out += escape;
        else
            out += c;
    }
    return out;
}

std::string XmlEscape(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

// Example: "100%" becomes "100%%".
std::string PercentDoubled(std::string_view text) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '%') out += '%';
    }
    return out;
}

std::string DesktopExecLine(const std::string& helperPath, const TEntry& entry) {
    // " %F" is added after the doubling, so it stays a field code, while a '%' in the helper path
    // is doubled. The key-file escape then doubles the backslashes that DesktopExecQuote added.
    return KeyFileEscape(PercentDoubled(DesktopExecQuote(helperPath)) + " " + entry.Switch + " %F");
}

}  // namespace vantrel
