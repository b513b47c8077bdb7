/*
 * Reads uca.xml text with a small scanner that keeps only byte offsets: where each child of the
 * root begins and ends, the unique-id of each action, and where the root closes. Anything the
 * scanner cannot place exactly, such as mismatched tags, declarations inside the root, or text
 * after the root, makes ScanUcaXml return nothing. MergeUcaXml uses those offsets to cut out the
 * actions whose unique-id IsOurUniqueId accepts, with their line when they stand alone on it. It
 * then splices new text in before the root closes and copies every other byte as it was.
 * HoldsOurUcaActions runs the same scan to answer whether any of our actions are present.
 */
#include "shell/UcaXml.h"

#include <utility>

#include "shell/FileManagerEntries.h"

namespace vantrel {

namespace {

// One tag read from its '<'. End lets the scanner continue just past it.
struct TTag {
    std::string Name;
    bool Closing = false, SelfClosing = false;
    std::size_t End = 0;  // just past '>'
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Expects i at '<'. The name runs up to a blank, '>' or '/'. Quoted values are stepped over, so a
// '>' inside them does not end the tag. An empty name, or no closing '>', gives nothing.
std::optional<TTag> ReadTag(std::string_view s, std::size_t i) {
    TTag tag;
    std::size_t j = i + 1;
    if (j < s.size() && s[j] == '/') {
        tag.Closing = true;
        ++j;
    }
    const std::size_t nameStart = j;
    while (j < s.size() && !IsBlank(s[j]) && s[j] != '>' && s[j] != '/') ++j;
    tag.Name = std::string(s.substr(nameStart, j - nameStart));
    if (tag.Name.empty()) return std::nullopt;
    char quote = 0;
    for (; j < s.size(); ++j) {
        const char c = s[j];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '/' && (tag.Closing || j + 1 == s.size() || s[j + 1] != '>')) {
            // Outside a value a slash only closes a start tag: "<actions//>" taken for an
            // empty root would have our actions put after a root that is already closed.
            return std::nullopt;
        } else if (c == '>') {
            // For "<a/>" the '>' is at 3 and s[2] is '/', so SelfClosing is set. A closing tag
            // never gets here with a slash, because it was refused above.
            tag.SelfClosing = !tag.Closing && s[j - 1] == '/';
            tag.End = j + 1;
            return tag;
        }
    }
    return std::nullopt;
}

// Only the five named entities are replaced. Numeric character references are copied as written.
std::string DecodeEntities(std::string_view text) {
    static constexpr std::pair<std::string_view, char> named[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [entity, c] : named)
            if (text.substr(i).starts_with(entity)) {
                out += c;
                i += entity.size();
                replaced = true;
                break;
            }
        // Output is never scanned again, so "&amp;lt;" becomes "&lt;", not "<".
        if (!replaced) out += text[i++];
    }
    return out;
}

std::string Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// Skips blanks, comments and processing instructions; false at a construct left open.
bool SkipMisc(std::string_view s, std::size_t& i) {
    for (;;) {
        while (i < s.size() && IsBlank(s[i])) ++i;
        std::string_view end;
        if (s.substr(i).starts_with("<!--"))
            end = "-->";
        else if (s.substr(i).starts_with("<?"))
            end = "?>";
        else
            return true;
        const std::size_t at = s.find(end, i + 2);
        // A comment or instruction that never closes makes the whole text unplaceable.
        if (at == std::string_view::npos) return false;
        i = at + end.size();
    }
}

}  // namespace

bool IsOurUniqueId(std::string_view id) {
    for (const auto& item : kItems)
        if (id.starts_with(kUniqueIdPrefix) && id.substr(kUniqueIdPrefix.size()) == item.Id) return true;
    return false;
}

std::optional<TUcaDocument> ScanUcaXml(std::string_view s) {
    // Skips a UTF-8 byte order mark at the start.
    std::size_t i = s.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    for (;;) {
        if (!SkipMisc(s, i)) return std::nullopt;
        if (!s.substr(i).starts_with("<!DOCTYPE")) break;
        // A doctype with an internal subset ends at the first '>' after its ']'. "<!DOCTYPE a
        // [<!ENTITY b 'c'>]>" ends at the last '>'.
        std::size_t close = s.find_first_of("[>", i);
        if (close != std::string_view::npos && s[close] == '[') {
            close = s.find(']', close);
            if (close != std::string_view::npos) close = s.find('>', close);
        }
        if (close == std::string_view::npos) return std::nullopt;
        i = close + 1;
    }
    if (i >= s.size() || s[i] != '<') return std::nullopt;
    const auto root = ReadTag(s, i);
    // The root must be a start tag named actions.
    if (!root || root->Closing || root->Name != "actions") return std::nullopt;

    TUcaDocument doc;
    if (root->SelfClosing) {
        doc.RootSelfClosed = true;
        // For "<actions/>" End is 10, so RootClose is 8, the offset of "/>".
        doc.RootClose = root->End - 2;
        i = root->End;
        // After the root, only blanks, comments and processing instructions may follow, up to the
        // end.
        return SkipMisc(s, i) && i == s.size() ? std::optional(doc) : std::nullopt;
    }
    i = root->End;
    // Names of the open elements below the root, innermost last. Depth 1 is a child of the root,
    // and depth 2 is a grandchild.
    std::vector<std::string> open;  // elements open below the root
    TUcaChild child;
    std::size_t idStart = std::string_view::npos;
    for (;;) {
        // Text between tags is passed over unread, except for a unique-id's text, which is taken
        // by offset below.
        const std::size_t lt = s.find('<', i);
        if (lt == std::string_view::npos) return std::nullopt;
        i = lt;
        const std::string_view rest = s.substr(i);
        std::string_view skipTo;
        if (rest.starts_with("<!--"))
            skipTo = "-->";
        else if (rest.starts_with("<![CDATA["))
            skipTo = "]]>";
        else if (rest.starts_with("<?"))
            skipTo = "?>";
        else if (rest.starts_with("<!"))
            return std::nullopt;
        if (!skipTo.empty()) {
            // CDATA is skipped whole, so a '<' inside it is not taken for a tag.
            const std::size_t at = s.find(skipTo, i + 2);
            if (at == std::string_view::npos) return std::nullopt;
            i = at + skipTo.size();
            continue;
        }
        const auto tag = ReadTag(s, i);
        if (!tag) return std::nullopt;
        if (tag->Closing) {
            // A closing tag with nothing open must close the root. Its '<' becomes RootClose.
            if (open.empty()) {
                if (tag->Name != "actions") return std::nullopt;
                doc.RootClose = lt;
                i = tag->End;
                break;
            }
            // Tags that do not nest properly refuse the whole document.
            if (open.back() != tag->Name) return std::nullopt;
            // Only a unique-id directly inside an action counts. Its text runs from the end of its
            // start tag to this tag's '<', so "<unique-id> a&amp;b </unique-id>" gives "a&b". A
            // later unique-id in the same action overwrites an earlier one.
            if (open.size() == 2 && tag->Name == "unique-id" && child.IsAction && idStart != std::string_view::npos)
                child.UniqueId = Trimmed(DecodeEntities(s.substr(idStart, lt - idStart)));
            open.pop_back();
            if (open.empty()) {
                child.End = tag->End;
                doc.Children.push_back(child);
            }
        } else {
            // A start tag at depth 0 opens a new child of the root, beginning at its '<'.
            if (open.empty()) {
                child = TUcaChild{};
                child.Begin = lt;
                child.IsAction = tag->Name == "action";
            }
            if (!tag->SelfClosing) {
                open.push_back(tag->Name);
                if (open.size() == 2 && tag->Name == "unique-id") idStart = tag->End;
            } else if (open.empty()) {
                child.End = tag->End;
                doc.Children.push_back(child);
            }
        }
        i = tag->End;
    }
    // Anything but blanks, comments or instructions after </actions> refuses the text.
    if (!SkipMisc(s, i) || i != s.size()) return std::nullopt;
    return doc;
}

std::optional<std::string> MergeUcaXml(std::string_view text, std::string_view ours) {
    const auto doc = ScanUcaXml(text);
    if (!doc) return std::nullopt;
    std::string out;
    std::size_t pos = 0;
    // Our actions go with their indentation and line end when they stand on lines of their own.
    for (const auto& child : doc->Children) {
        // Children that are not ours are copied unchanged, as part of the stretch between our
        // cuts.
        if (!child.IsAction || !IsOurUniqueId(child.UniqueId)) continue;
        std::size_t begin = child.Begin, end = child.End;
        std::size_t lineBegin = begin;
        while (lineBegin > pos && (text[lineBegin - 1] == ' ' || text[lineBegin - 1] == '\t')) --lineBegin;
        std::size_t lineEnd = end;
        while (lineEnd < text.size() && (text[lineEnd] == ' ' || text[lineEnd] == '\t')) ++lineEnd;
        // The cut widens to the whole line only when blanks alone precede the element there and a
        // line end follows. So "  <action>…</action>\n" goes entirely, while an action sharing its
        // line with other text leaves its blanks.
        if (lineBegin == 0 || text[lineBegin - 1] == '\n') {
            if (text.substr(lineEnd).starts_with("\r\n"))
                begin = lineBegin, end = lineEnd + 2;
            else if (text.substr(lineEnd).starts_with("\n"))
                begin = lineBegin, end = lineEnd + 1;
        }
        out.append(text.substr(pos, begin - pos));
        pos = end;
    }
    // With nothing to add, the result is the text with our actions removed.
    if (ours.empty()) {
        out.append(text.substr(pos));
        return out;
    }
    // RootClose points at the '/', so everything before it is copied and "/>" is rebuilt as ">" +
    // ours + "</actions" + the original ">". This relies on ours ending with a line end.
    if (doc->RootSelfClosed) {
        // "<actions/>" becomes "<actions>", our actions, "</actions>".
        out.append(text.substr(pos, doc->RootClose - pos));
        out += ">\n";
        out.append(ours);
        out += "</actions";
        out.append(text.substr(doc->RootClose + 1));
        return out;
    }
    // Before the closing tag, at the start of its line when only blanks precede it there.
    std::size_t at = doc->RootClose;
    while (at > pos && (text[at - 1] == ' ' || text[at - 1] == '\t')) --at;
    out.append(text.substr(pos, at - pos));
    // Ensures our first action starts on a line of its own.
    if (!out.empty() && out.back() != '\n') out += '\n';
    out.append(ours);
    out.append(text.substr(at));
    return out;
}

bool HoldsOurUcaActions(std::string_view text) {
    if (const auto document = ScanUcaXml(text)) {
        // One of our actions is enough.
        for (const auto& child : document->Children)
            if (child.IsAction && IsOurUniqueId(child.UniqueId)) return true;
    }
    return false;
}

}  // namespace vantrel
