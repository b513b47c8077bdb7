#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// Thunar keeps its custom actions in uca.xml, a file of the user's that other programs and
// the user edit too: it is outside input. The scanner reads only as much of the XML as a
// merge needs and refuses anything it cannot place exactly, so that a merge changes nothing
// but our own actions.

// What a Thunar uca.xml holds, as far as the merge needs it: where each child element of
// <actions> begins and ends, the unique-id of each <action>, and where the closing tag of
// <actions> begins. Nothing for text that is not such a document.
struct TUcaChild {
    std::size_t Begin = 0, End = 0;  // [Begin, End) covers the element from '<' to '>'
    bool IsAction = false;
    std::string UniqueId;  // entities decoded, blanks trimmed
};
struct TUcaDocument {
    std::vector<TUcaChild> Children;
    std::size_t RootClose = 0;  // offset of "</actions>", or of "/>" of an empty <actions/>
    bool RootSelfClosed = false;
};
std::optional<TUcaDocument> ScanUcaXml(std::string_view text);

// Whether an action's unique-id is one of ours: the prefix followed by the id of an entry.
bool IsOurUniqueId(std::string_view id);

// Whether the text is an action list holding at least one of our actions.
bool HoldsOurUcaActions(std::string_view text);

// The uca.xml text with our actions taken out and, when given, `ours` (whole <action>
// elements, each on its own lines) put in before the closing tag. Nothing for text that is not
// an action list.
std::optional<std::string> MergeUcaXml(std::string_view text, std::string_view ours);

}  // namespace vantrel
