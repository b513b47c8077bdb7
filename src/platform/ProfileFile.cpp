/*
 * Loads a profile file into a vector of text lines, edits those lines in place and writes them
 * back whole. The constructor strips a UTF-8 byte-order mark or decodes UTF-16 to UTF-8, and
 * remembers the UTF-8 mark, the first line's ending and whether the text looks damaged. Every
 * lookup re-parses lines with Line::Parse. FindSections gives the line ranges of every section of
 * a name; reads and single-key edits use only the first range, while EraseSection removes them
 * all. Save refuses a file that existed but could not be read, then rebuilds the text with the
 * remembered mark and line ending.
 */
#include "platform/ProfileFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/PlainFile.h"
#include "platform/TextFile.h"

namespace vantrel {

namespace {

// Matches the read buffer of the Windows functions: 2048 UTF-16 units with the terminator.
constexpr std::size_t kMaxValueUnits = kProfileValueLimit;

// '\n' is left out because lines are split at it before any trimming, so it never reaches here.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Only ASCII letters fold; bytes of UTF-8 sequences are 0x80 or above and pass unchanged, so
// non-ASCII names compare byte for byte.
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

// Cuts a UTF-8 text after `limit` UTF-16 units without splitting a character.
std::string_view CutToUnits(std::string_view s, std::size_t limit) {
    // A lead byte of 0xF0 or above counts as two units (a surrogate pair) and any other lead as
    // one; len skips the continuation bytes. E.g. "a€𝄞" with limit 2: 'a' makes 1, the three-byte
    // '€' makes 2, and the four-byte character would make 4, so the cut falls after byte 4.
    std::size_t units = 0, i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<unsigned char>(s[i]);
        std::size_t len = 1, width = 1;
        if (lead >= 0xF0)
            len = 4, width = 2;
        else if (lead >= 0xE0)
            len = 3;
        else if (lead >= 0xC0)
            len = 2;
        if (units + width > limit) break;
        units += width;
        i += len;
    }
    // i can pass the size when the last sequence is short of bytes; min keeps substr in range.
    return s.substr(0, std::min(i, s.size()));
}

bool NeedsQuotes(std::string_view value) {
    if (value.empty()) return false;
    // Quotes are needed only where the reader's trimming or quote stripping would change the
    // value, e.g. " x" is written as "\" x\"" so its leading blank survives.
    if (IsBlank(value.front()) || IsBlank(value.back())) return true;
    // A value that is itself wrapped in quotes would lose them on the way back.
    return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
}

// The lines are built by appending: GCC 12 at -O3 takes a literal joined in front of a
// temporary string for an overlapping copy (-Wrestrict).
std::string SectionLine(std::string_view section) {
    std::string line = "[";
    line += Trim(section);
    line += ']';
    return line;
}

// Wraps in double quotes only, so a value such as 'abc' in single quotes is written as
// "\"'abc'\"", and the reader strips just the outer pair.
std::string QuotedIfNeeded(std::string_view value) {
    std::string text;
    if (NeedsQuotes(value)) {
        text += '"';
        text += value;
        text += '"';
    } else {
        text = value;
    }
    return text;
}

// No spaces go around '=', and the reader trims both sides anyway.
std::string KeyLine(std::string_view key, std::string_view text) {
    std::string line(key);
    line += '=';
    line += text;
    return line;
}

// The loop starts at byte 2 to skip the byte-order mark, and an odd last byte is dropped because
// each unit needs two bytes. E.g. FF FE 41 00 gives the single unit 0x0041.
std::string DecodeUtf16(const std::string& raw, bool bigEndian) {
    std::u16string units;
    units.reserve(raw.size() / 2);
    for (std::size_t i = 2; i + 1 < raw.size(); i += 2) {
        const auto b0 = static_cast<unsigned char>(raw[i]), b1 = static_cast<unsigned char>(raw[i + 1]);
        units.push_back(bigEndian ? char16_t((b0 << 8) | b1) : char16_t((b1 << 8) | b0));
    }
    return Utf16ToUtf8(units);
}

}  // namespace

// One line of the file as the reader sees it.
struct TIniFile::Line {
    enum Kind { Other, Section, Key } kind = Other;
    std::string_view name;   // section or key name, trimmed
    std::string_view value;  // key value, trimmed, quotes still on

    // Returns Other for blank lines, ';' comments, a '[' line without ']' and a line without '='.
    // Text after ']' is ignored, and only the first '=' splits, so "a=b=c" has the value "b=c".
    // The views point into text, so a Line must not outlive the string it parsed.
    static Line Parse(std::string_view text) {
        Line line;
        const std::string_view t = Trim(text);
        if (t.empty() || t.front() == ';') return line;
        if (t.front() == '[') {
            const auto close = t.find(']');
            if (close == std::string_view::npos) return line;
            line.kind = Section;
            line.name = Trim(t.substr(1, close - 1));
            return line;
        }
        const auto eq = t.find('=');
        if (eq == std::string_view::npos) return line;
        line.kind = Key;
        line.name = Trim(t.substr(0, eq));
        line.value = Trim(t.substr(eq + 1));
        return line;
    }
};

namespace {

struct SectionRange {
    std::size_t header = 0;  // index of the "[name]" line
    std::size_t end = 0;     // one past the section's last line
};

// Every header of any name closes the open range of the matching section before it. E.g. headers
// [a] at 0, [b] at 3 and [A] at 5 in 8 lines, searched for "a", give {0,3} and {5,8}.
// remove_cvref_t takes the Section enumerator from whatever type parse returns.
template <class Lines, class Parse>
std::vector<SectionRange> FindSections(const Lines& lines, std::string_view section, Parse parse) {
    std::vector<SectionRange> found;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto line = parse(lines[i]);
        if (line.kind != std::remove_cvref_t<decltype(line)>::Section) continue;
        if (!found.empty() && found.back().end == 0) found.back().end = i;
        if (SameName(line.name, section)) found.push_back({i, 0});
    }
    if (!found.empty() && found.back().end == 0) found.back().end = lines.size();
    return found;
}

}  // namespace

// A missing file leaves readFailed_ false and lines_ empty, so the first Save creates it; any
// other read error sets readFailed_, which Save checks.
TIniFile::TIniFile(std::string path) : path_(std::move(path)) {
    // Opened without blocking and only as a regular file of bounded size: a pipe or a device
    // in its place must neither hang the program nor fill its memory.
    std::string raw;
    try {
        raw = ReadFileBytes(path_, kProfileFileLimit);
    } catch (const EFileError& e) {
        // A file that is there but cannot be read must not be replaced by a save.
        readFailed_ = !e.IsMissing();
        return;
    }
    // A NUL counts as damage only when the text does not begin with 0xFF or 0xFE, since UTF-16
    // text holds a NUL for every ASCII character.
    damaged_ = raw.find('\0') != std::string::npos && !(raw.size() >= 2 && (raw[0] == '\xFF' || raw[0] == '\xFE'));
    // A last byte other than '\n', or a NUL (the high byte of a UTF-16 line end), marks a file cut
    // short.
    if (!raw.empty() && raw.back() != '\n' && raw.back() != '\0') damaged_ = true;

    // Only the UTF-8 mark is remembered for Save; UTF-16 text stays UTF-8 from here on and is
    // written back as UTF-8.
    std::string text;
    if (raw.size() >= 2 && raw[0] == '\xFF' && raw[1] == '\xFE')
        text = DecodeUtf16(raw, false);
    else if (raw.size() >= 2 && raw[0] == '\xFE' && raw[1] == '\xFF')
        text = DecodeUtf16(raw, true);
    else if (raw.size() >= 3 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text = raw.substr(3), utf8Bom_ = true;
    else
        text = std::move(raw);

    // A final '\n' ends the loop without adding an empty line, so "a\nb\n" gives two lines. Only
    // the first line's ending sets crlf_, but a '\r' is removed from every line.
    std::size_t start = 0;
    while (start < text.size()) {
        auto nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        std::size_t stop = nl;
        if (stop > start && text[stop - 1] == '\r') {
            --stop;
            if (lines_.empty()) crlf_ = true;
        }
        lines_.emplace_back(text, start, stop - start);
        const std::string_view t = Trim(lines_.back());
        // A line starting with '#' is not counted as damage, even where Line::Parse finds no key
        // in it.
        if (!t.empty() && t.front() != ';' && t.front() != '#' && Line::Parse(t).kind == Line::Other) damaged_ = true;
        start = nl + 1;
    }
}

// Section names fold to lower case as map keys. try_emplace keeps the map of the first section of
// a name, and first turns false for a later duplicate, so its keys are skipped. Within a section
// the first key of a name wins, as in ReadString, and keys before any header are skipped because
// current is still null.
TIniFile::TSectionValues TIniFile::ReadAll() const {
    TSectionValues all;
    std::unordered_map<std::string, std::string>* current = nullptr;
    bool first = false;  // the first section of its name: later ones are not read
    const auto fold = [](std::string_view name) {
        std::string folded(name);
        for (char& c : folded) c = FoldAscii(c);
        return folded;
    };
    for (const auto& text : lines_) {
        const auto line = Line::Parse(text);
        if (line.kind == Line::Section) {
            const auto [at, added] = all.try_emplace(fold(line.name));
            current = &at->second;
            first = added;
        } else if (line.kind == Line::Key && current && first) {
            std::string_view v = line.value;
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            current->try_emplace(fold(line.name), CutToUnits(v, kMaxValueUnits));
        }
    }
    return all;
}

// Lines before the first header are kept because erasing starts false. An accepted header drops
// itself and every line up to the next header. The lines are moved out, so lines_ is rebuilt from
// kept.
void TIniFile::EraseSectionsIf(const std::function<bool(std::string_view)>& erase) {
    std::vector<std::string> kept;
    kept.reserve(lines_.size());
    bool erasing = false;
    for (auto& text : lines_) {
        const auto line = Line::Parse(text);
        if (line.kind == Line::Section) erasing = erase(line.name);
        if (!erasing) kept.push_back(std::move(text));
    }
    lines_ = std::move(kept);
}

// Every name and value is checked before any line is added, so a refused call leaves lines_
// unchanged.
void TIniFile::AppendSection(std::string_view section, const std::vector<std::pair<std::string, std::string>>& keys) {
    if (section.find_first_of("]\r\n") != std::string_view::npos) throw EProfileError("Unable to write to " + path_);
    for (const auto& [key, value] : keys) {
        const std::string_view k = Trim(key);
        if (k.empty() || k.find_first_of("=\r\n") != std::string_view::npos ||
            value.find_first_of("\r\n") != std::string::npos)
            throw EProfileError("Unable to write to " + path_);
    }
    // A blank line separates the new section from a non-blank last line; nothing is added to an
    // empty file or after a blank line.
    if (!lines_.empty() && !Trim(lines_.back()).empty()) lines_.emplace_back();
    lines_.push_back(SectionLine(section));
    for (const auto& [key, value] : keys) lines_.push_back(KeyLine(Trim(key), QuotedIfNeeded(value)));
}

// Only the first section of that name is searched and the first matching key wins. E.g. the line
// `k = "a b "` has the value "a b " with its quotes after trimming, and reads as a b followed by
// one blank once the quotes come off; the result is then cut to kProfileValueLimit units.
std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
    const auto sections = FindSections(lines_, section, Line::Parse);
    if (sections.empty()) return std::string(def);
    const auto& s = sections.front();
    for (std::size_t i = s.header + 1; i < s.end; ++i) {
        const auto line = Line::Parse(lines_[i]);
        if (line.kind != Line::Key || !SameName(line.name, key)) continue;
        std::string_view v = line.value;
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        return std::string(CutToUnits(v, kMaxValueUnits));
    }
    return std::string(def);
}

// Unlike ReadString, this tells an empty value apart from a missing key.
bool TIniFile::HasKey(std::string_view section, std::string_view key) const {
    const auto sections = FindSections(lines_, section, Line::Parse);
    if (sections.empty()) return false;
    for (std::size_t i = sections.front().header + 1; i < sections.front().end; ++i) {
        const auto line = Line::Parse(lines_[i]);
        if (line.kind == Line::Key && SameName(line.name, key)) return true;
    }
    return false;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    const std::string_view k = Trim(key);
    // A line break, or a name that the reader would split elsewhere, would forge other entries.
    const auto forges = [](std::string_view s, std::string_view bad) {
        return s.find_first_of(bad) != std::string_view::npos;
    };
    // The checks run before anything changes, so a refused write leaves lines_ as they were.
    if (forges(section, "]\r\n") || forges(k, "=\r\n") || k.empty() || forges(value, "\r\n"))
        throw EProfileError("Unable to write to " + path_);

    // The value is quoted once, for a new line and for a replaced one alike.
    const std::string text = QuotedIfNeeded(value);
    std::string line = KeyLine(k, text);

    const auto sections = FindSections(lines_, section, Line::Parse);
    if (sections.empty()) {
        if (!lines_.empty() && !Trim(lines_.back()).empty()) lines_.emplace_back();
        lines_.push_back(SectionLine(section));
        lines_.push_back(std::move(line));
        return;
    }
    const auto& s = sections.front();
    // insertAt follows the last non-blank line of the section, comments included, so a new key
    // goes before the blank lines ahead of the next header. E.g. [s], a=1, a blank line, [t]:
    // insertAt becomes 2 and the key lands before the blank line.
    std::size_t insertAt = s.header + 1;
    for (std::size_t i = s.header + 1; i < s.end; ++i) {
        const auto parsed = Line::Parse(lines_[i]);
        if (parsed.kind == Line::Key && SameName(parsed.name, k)) {
            // The key keeps the spelling it has in the file.
            lines_[i] = KeyLine(parsed.name, text);
            return;
        }
        if (!Trim(lines_[i]).empty()) insertAt = i + 1;
    }
    lines_.insert(lines_.begin() + std::ptrdiff_t(insertAt), std::move(line));
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key) {
    const auto sections = FindSections(lines_, section, Line::Parse);
    if (sections.empty()) return;
    const auto& s = sections.front();
    // The walk goes backwards so an erase does not shift indices still to visit. Every key of that
    // name in the first section is removed, not only the first.
    for (std::size_t i = s.end; i-- > s.header + 1;) {
        const auto line = Line::Parse(lines_[i]);
        if (line.kind == Line::Key && SameName(line.name, key)) lines_.erase(lines_.begin() + std::ptrdiff_t(i));
    }
}

// Ranges are erased from last to first so earlier indices stay valid; every section of the name
// goes, each with its lines up to the next header.
void TIniFile::EraseSection(std::string_view section) {
    const auto sections = FindSections(lines_, section, Line::Parse);
    for (auto it = sections.rbegin(); it != sections.rend(); ++it)
        lines_.erase(lines_.begin() + std::ptrdiff_t(it->header), lines_.begin() + std::ptrdiff_t(it->end));
}

// Keeps the file's order and the spelling of the first occurrence of each name.
std::vector<std::string> TIniFile::Sections() const {
    std::vector<std::string> names;
    for (const auto& text : lines_) {
        const auto line = Line::Parse(text);
        if (line.kind != Line::Section) continue;
        bool seen = false;
        for (const auto& n : names) seen = seen || SameName(n, line.name);
        if (!seen) names.emplace_back(line.name);
    }
    return names;
}

// Only the first section of the name is listed, each key once, in the spelling it first has there.
std::vector<std::string> TIniFile::Keys(std::string_view section) const {
    std::vector<std::string> keys;
    const auto sections = FindSections(lines_, section, Line::Parse);
    if (sections.empty()) return keys;
    for (std::size_t i = sections.front().header + 1; i < sections.front().end; ++i) {
        const auto line = Line::Parse(lines_[i]);
        if (line.kind != Line::Key) continue;
        bool seen = false;
        for (const auto& n : keys) seen = seen || SameName(n, line.name);
        if (!seen) keys.emplace_back(line.name);
    }
    return keys;
}

// Rebuilds the text with the first line's ending after every line, the last included, so the saved
// file never looks cut short to the constructor.
void TIniFile::Save() const {
    const auto fail = [this]() -> void { throw EProfileError("Unable to write to " + path_); };
    if (readFailed_) fail();

    std::string content;
    if (utf8Bom_) content = "\xEF\xBB\xBF";
    const char* eol = crlf_ ? "\r\n" : "\n";
    for (const auto& line : lines_) {
        content += line;
        content += eol;
    }

    // Any result other than Done raises the same error as a file that could not be read.
    if (ReplaceFileContents(path_, content) != TReplaceResult::Done) fail();
}

// E.g. 2048 ASCII characters are cut to 2047 bytes, the sizes differ, and this returns false.
bool ReadsBackWhole(std::string_view value) {
    return value.find_first_of("\r\n") == std::string_view::npos &&
           CutToUnits(value, kMaxValueUnits).size() == value.size();
}

// Each call reads the whole file again.
std::string GetPrivateProfileString(const std::string& file, std::string_view section, std::string_view key,
                                    std::string_view def) {
    return TIniFile(file).ReadString(section, key, def);
}

void WritePrivateProfileString(const std::string& file, std::string_view section, std::string_view key,
                               std::string_view value) {
    // A file that existed but could not be read makes Save throw after the edit has been made in
    // memory.
    TIniFile ini(file);
    ini.WriteString(section, key, value);
    ini.Save();
}

}  // namespace vantrel
