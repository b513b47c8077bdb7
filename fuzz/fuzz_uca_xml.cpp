// Thunar's uca.xml as the merge reads it: the scanner must place every element it reports
// inside the text, and a merge must keep every other element as it was and give a list that
// holds exactly our actions once, the same list after a second merge or after taking them out
// and in again, and none of them after their removal.
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "shell/UcaXml.h"

namespace {

const std::string kOurs =
    "<action>\n\t<icon></icon>\n\t<name>Encrypt &amp; more</name>\n\t<submenu>Vantrel</submenu>\n"
    "\t<unique-id>vantrel-encrypt</unique-id>\n\t<command>exec '/opt/v' /encrypt %F</command>\n"
    "\t<range>*</range>\n\t<patterns>*</patterns>\n\t<directories/>\n\t<other-files/>\n</action>\n"
    "<action>\n\t<name>Decrypt</name>\n\t<unique-id>vantrel-decrypt</unique-id>\n</action>\n"
    "<action>\n\t<name>Shred</name>\n\t<unique-id>vantrel-shred</unique-id>\n</action>\n"
    "<action>\n\t<name>Hide</name>\n\t<unique-id>vantrel-hide</unique-id>\n</action>\n";
constexpr std::size_t kOurCount = 4;

// The children that are not our actions, each as its text.
std::vector<std::string_view> TheirChildren(std::string_view text, const vantrel::TUcaDocument& document) {
    std::vector<std::string_view> children;
    for (const auto& child : document.Children)
        if (!child.IsAction || !vantrel::IsOurUniqueId(child.UniqueId))
            children.push_back(text.substr(child.Begin, child.End - child.Begin));
    return children;
}

std::size_t OurActions(const vantrel::TUcaDocument& document) {
    std::size_t count = 0;
    for (const auto& child : document.Children)
        if (child.IsAction && vantrel::IsOurUniqueId(child.UniqueId)) ++count;
    return count;
}

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vantrel;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto document = ScanUcaXml(text);
    const auto stripped = MergeUcaXml(text, "");
    const auto merged = MergeUcaXml(text, kOurs);
    Check(document.has_value() == stripped.has_value() && document.has_value() == merged.has_value());
    if (!document) return 0;

    std::size_t previousEnd = 0;
    for (const auto& child : document->Children) {
        Check(previousEnd <= child.Begin && child.Begin < child.End && child.End <= document->RootClose);
        Check(text[child.Begin] == '<' && text[child.End - 1] == '>');
        previousEnd = child.End;
    }
    Check(document->RootClose < text.size());
    Check(HoldsOurUcaActions(text) == (OurActions(*document) > 0));

    const auto strippedDocument = ScanUcaXml(*stripped);
    Check(strippedDocument && OurActions(*strippedDocument) == 0);
    Check(TheirChildren(*stripped, *strippedDocument) == TheirChildren(text, *document));
    Check(MergeUcaXml(*stripped, "") == stripped);

    const auto mergedDocument = ScanUcaXml(*merged);
    Check(mergedDocument && OurActions(*mergedDocument) == kOurCount);
    Check(TheirChildren(*merged, *mergedDocument) == TheirChildren(text, *document));
    Check(MergeUcaXml(*merged, kOurs) == merged);
    const auto unmerged = MergeUcaXml(*merged, "");
    Check(unmerged && MergeUcaXml(*unmerged, kOurs) == merged);
    return 0;
}
