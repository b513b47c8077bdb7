/*
 * Lists a folder's entries and sorts them by name without regard to case. Hidden and system names
 * are dropped, and when only encrypted files are asked for, every file without ".enc" is dropped
 * too. Names are decoded from UTF-8, with each malformed byte read as U+FFFD, and folded through a
 * table of runs. The code points are then ranked the way UTF-16 orders them. Sorting compares a
 * folded key built once per name, and names whose keys tie go on to NameOrderLess's exact code
 * points and then its raw bytes.
 */
#include "files/FolderListing.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <unordered_set>
#include <utility>

#include "platform/FileAttributes.h"
#include "platform/Files.h"

namespace vantrel {

namespace {

// Code points from `first`, `stride` apart, `count` of them, fold to themselves plus `delta`.
struct TFoldRun {
    char32_t first;
    std::uint16_t count;
    std::int32_t delta;
    // With stride 1 every code point in the run folds; with stride 2 only every other one does,
    // starting at `first`.
    std::uint8_t stride;
};

// Made by tools/case_folding_runs.py; in order of `first`.
// Unicode 14.0.0: 1454 code points in 202 runs
constexpr TFoldRun kFoldRuns[] = {
    {0x0041, 26, 32, 1},    {0x00B5, 1, 775, 1},    {0x00C0, 23, 32, 1},     {0x00D8, 7, 32, 1},
    {0x0100, 24, 1, 2},     {0x0132, 3, 1, 2},      {0x0139, 8, 1, 2},       {0x014A, 23, 1, 2},
    {0x0178, 1, -121, 1},   {0x0179, 3, 1, 2},      {0x017F, 1, -268, 1},    {0x0181, 1, 210, 1},
    {0x0182, 2, 1, 2},      {0x0186, 1, 206, 1},    {0x0187, 1, 1, 1},       {0x0189, 2, 205, 1},
    {0x018B, 1, 1, 1},      {0x018E, 1, 79, 1},     {0x018F, 1, 202, 1},     {0x0190, 1, 203, 1},
    {0x0191, 1, 1, 1},      {0x0193, 1, 205, 1},    {0x0194, 1, 207, 1},     {0x0196, 1, 211, 1},
    {0x0197, 1, 209, 1},    {0x0198, 1, 1, 1},      {0x019C, 1, 211, 1},     {0x019D, 1, 213, 1},
    {0x019F, 1, 214, 1},    {0x01A0, 3, 1, 2},      {0x01A6, 1, 218, 1},     {0x01A7, 1, 1, 1},
    {0x01A9, 1, 218, 1},    {0x01AC, 1, 1, 1},      {0x01AE, 1, 218, 1},     {0x01AF, 1, 1, 1},
    {0x01B1, 2, 217, 1},    {0x01B3, 2, 1, 2},      {0x01B7, 1, 219, 1},     {0x01B8, 1, 1, 1},
    {0x01BC, 1, 1, 1},      {0x01C4, 1, 2, 1},      {0x01C5, 1, 1, 1},       {0x01C7, 1, 2, 1},
    {0x01C8, 1, 1, 1},      {0x01CA, 1, 2, 1},      {0x01CB, 9, 1, 2},       {0x01DE, 9, 1, 2},
    {0x01F1, 1, 2, 1},      {0x01F2, 2, 1, 2},      {0x01F6, 1, -97, 1},     {0x01F7, 1, -56, 1},
    {0x01F8, 20, 1, 2},     {0x0220, 1, -130, 1},   {0x0222, 9, 1, 2},       {0x023A, 1, 10795, 1},
    {0x023B, 1, 1, 1},      {0x023D, 1, -163, 1},   {0x023E, 1, 10792, 1},   {0x0241, 1, 1, 1},
    {0x0243, 1, -195, 1},   {0x0244, 1, 69, 1},     {0x0245, 1, 71, 1},      {0x0246, 5, 1, 2},
    {0x0345, 1, 116, 1},    {0x0370, 2, 1, 2},      {0x0376, 1, 1, 1},       {0x037F, 1, 116, 1},
    {0x0386, 1, 38, 1},     {0x0388, 3, 37, 1},     {0x038C, 1, 64, 1},      {0x038E, 2, 63, 1},
    {0x0391, 17, 32, 1},    {0x03A3, 9, 32, 1},     {0x03C2, 1, 1, 1},       {0x03CF, 1, 8, 1},
    {0x03D0, 1, -30, 1},    {0x03D1, 1, -25, 1},    {0x03D5, 1, -15, 1},     {0x03D6, 1, -22, 1},
    {0x03D8, 12, 1, 2},     {0x03F0, 1, -54, 1},    {0x03F1, 1, -48, 1},     {0x03F4, 1, -60, 1},
    {0x03F5, 1, -64, 1},    {0x03F7, 1, 1, 1},      {0x03F9, 1, -7, 1},      {0x03FA, 1, 1, 1},
    {0x03FD, 3, -130, 1},   {0x0400, 16, 80, 1},    {0x0410, 32, 32, 1},     {0x0460, 17, 1, 2},
    {0x048A, 27, 1, 2},     {0x04C0, 1, 15, 1},     {0x04C1, 7, 1, 2},       {0x04D0, 48, 1, 2},
    {0x0531, 38, 48, 1},    {0x10A0, 38, 7264, 1},  {0x10C7, 1, 7264, 1},    {0x10CD, 1, 7264, 1},
    {0x13F8, 6, -8, 1},     {0x1C80, 1, -6222, 1},  {0x1C81, 1, -6221, 1},   {0x1C82, 1, -6212, 1},
    {0x1C83, 2, -6210, 1},  {0x1C85, 1, -6211, 1},  {0x1C86, 1, -6204, 1},   {0x1C87, 1, -6180, 1},
    {0x1C88, 1, 35267, 1},  {0x1C90, 43, -3008, 1}, {0x1CBD, 3, -3008, 1},   {0x1E00, 75, 1, 2},
    {0x1E9B, 1, -58, 1},    {0x1E9E, 1, -7615, 1},  {0x1EA0, 48, 1, 2},      {0x1F08, 8, -8, 1},
    {0x1F18, 6, -8, 1},     {0x1F28, 8, -8, 1},     {0x1F38, 8, -8, 1},      {0x1F48, 6, -8, 1},
    {0x1F59, 4, -8, 2},     {0x1F68, 8, -8, 1},     {0x1F88, 8, -8, 1},      {0x1F98, 8, -8, 1},
    {0x1FA8, 8, -8, 1},     {0x1FB8, 2, -8, 1},     {0x1FBA, 2, -74, 1},     {0x1FBC, 1, -9, 1},
    {0x1FBE, 1, -7173, 1},  {0x1FC8, 4, -86, 1},    {0x1FCC, 1, -9, 1},      {0x1FD8, 2, -8, 1},
    {0x1FDA, 2, -100, 1},   {0x1FE8, 2, -8, 1},     {0x1FEA, 2, -112, 1},    {0x1FEC, 1, -7, 1},
    {0x1FF8, 2, -128, 1},   {0x1FFA, 2, -126, 1},   {0x1FFC, 1, -9, 1},      {0x2126, 1, -7517, 1},
    {0x212A, 1, -8383, 1},  {0x212B, 1, -8262, 1},  {0x2132, 1, 28, 1},      {0x2160, 16, 16, 1},
    {0x2183, 1, 1, 1},      {0x24B6, 26, 26, 1},    {0x2C00, 48, 48, 1},     {0x2C60, 1, 1, 1},
    {0x2C62, 1, -10743, 1}, {0x2C63, 1, -3814, 1},  {0x2C64, 1, -10727, 1},  {0x2C67, 3, 1, 2},
    {0x2C6D, 1, -10780, 1}, {0x2C6E, 1, -10749, 1}, {0x2C6F, 1, -10783, 1},  {0x2C70, 1, -10782, 1},
    {0x2C72, 1, 1, 1},      {0x2C75, 1, 1, 1},      {0x2C7E, 2, -10815, 1},  {0x2C80, 50, 1, 2},
    {0x2CEB, 2, 1, 2},      {0x2CF2, 1, 1, 1},      {0xA640, 23, 1, 2},      {0xA680, 14, 1, 2},
    {0xA722, 7, 1, 2},      {0xA732, 31, 1, 2},     {0xA779, 2, 1, 2},       {0xA77D, 1, -35332, 1},
    {0xA77E, 5, 1, 2},      {0xA78B, 1, 1, 1},      {0xA78D, 1, -42280, 1},  {0xA790, 2, 1, 2},
    {0xA796, 10, 1, 2},     {0xA7AA, 1, -42308, 1}, {0xA7AB, 1, -42319, 1},  {0xA7AC, 1, -42315, 1},
    {0xA7AD, 1, -42305, 1}, {0xA7AE, 1, -42308, 1}, {0xA7B0, 1, -42258, 1},  {0xA7B1, 1, -42282, 1},
    {0xA7B2, 1, -42261, 1}, {0xA7B3, 1, 928, 1},    {0xA7B4, 8, 1, 2},       {0xA7C4, 1, -48, 1},
    {0xA7C5, 1, -42307, 1}, {0xA7C6, 1, -35384, 1}, {0xA7C7, 2, 1, 2},       {0xA7D0, 1, 1, 1},
    {0xA7D6, 2, 1, 2},      {0xA7F5, 1, 1, 1},      {0xAB70, 80, -38864, 1}, {0xFF21, 26, 32, 1},
    {0x10400, 40, 40, 1},   {0x104B0, 36, 40, 1},   {0x10570, 11, 39, 1},    {0x1057C, 15, 39, 1},
    {0x1058C, 7, 39, 1},    {0x10594, 2, 39, 1},    {0x10C80, 51, 64, 1},    {0x118A0, 32, 32, 1},
    {0x16E40, 32, 32, 1},   {0x1E900, 34, 34, 1},
};

char32_t Folded(char32_t cp) {
    // The runs are in order of `first`, so the run just before the first one starting above cp is
    // the only one that could hold it.
    const auto* after = std::upper_bound(std::begin(kFoldRuns), std::end(kFoldRuns), cp,
                                         [](char32_t c, const TFoldRun& run) { return c < run.first; });
    // A code point below the first run's start folds to itself.
    if (after == std::begin(kFoldRuns)) return cp;
    const TFoldRun& run = *std::prev(after);
    // upper_bound guarantees cp >= run.first. Take a run with first 0x100, count 3 and stride 2:
    // 0x104 gives offset 4 and index 2, so it folds; 0x106 gives index 3, which is not below 3,
    // and 0x101 gives an odd offset, so both fold to themselves.
    const char32_t offset = cp - run.first;
    if (offset % run.stride != 0 || offset / run.stride >= run.count) return cp;
    // The delta may be negative, so the sum is taken in signed arithmetic before it is turned back
    // into a code point.
    return char32_t(std::int32_t(cp) + run.delta);
}

// The code point at text[i], i moved past it; a byte that does not begin a well-formed UTF-8
// sequence reads as U+FFFD, alone.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    // Bytes are read as unsigned so the masks below see 0x80 to 0xFF rather than sign-extended
    // values; the caller keeps i below text.size().
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    // The sequence's length, the bits its lead byte carries and the least code point it may
    // stand for (shorter forms are not UTF-8).
    struct TForm {
        std::size_t length;
        unsigned char bits;
        char32_t least;
    };
    // Continuation bytes (0x80 to 0xBF) and 0xF8 and up match no form and get length 0, which
    // marks them invalid. For example, lead 0xE2 masks to 0xE0 and so starts a three-byte form
    // with 4 payload bits.
    const TForm form = lead < 0x80             ? TForm{1, 0x7F, 0}
                       : (lead & 0xE0) == 0xC0 ? TForm{2, 0x1F, 0x80}
                       : (lead & 0xF0) == 0xE0 ? TForm{3, 0x0F, 0x800}
                       : (lead & 0xF8) == 0xF0 ? TForm{4, 0x07, 0x10000}
                                               : TForm{0, 0, 0};
    char32_t cp = lead & form.bits;
    // A sequence cut off by the end of the text is invalid.
    bool valid = form.length > 0 && i + form.length <= text.size();
    for (std::size_t k = 1; valid && k < form.length; ++k) {
        valid = (byte(i + k) & 0xC0) == 0x80;
        // Bits are still gathered after a bad continuation byte, but the loop stops and the value
        // is thrown away below.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms are refused: 0xC0 0x80 decodes to 0, which is below 0x80. Values past
    // U+10FFFF and surrogates are refused as well. Only the lead byte is used up, so the bytes
    // after it are read afresh.
    if (!valid || cp < form.least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return U'\uFFFD';
    }
    i += form.length;
    return cp;
}

// UTF-16 puts the code points past U+FFFF (as surrogates) before U+E000 to U+FFFF.
std::uint32_t Utf16Rank(char32_t cp) { return cp >= 0xE000 && cp <= 0xFFFF ? cp + 0x200000 : cp; }

// <0, 0 or >0 as a sorts before, with or after b, code point by code point after `map`.
template <class Map>
int CompareText(std::string_view a, std::string_view b, Map map) {
    // Separate indexes are needed because the same place in the two names can take different
    // numbers of bytes.
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // Ranking after mapping makes U+10000 (rank 0x10000) sort before U+E000 (rank 0x20E000),
        // as it would in UTF-16.
        const std::uint32_t x = Utf16Rank(map(NextCodePoint(a, i)));
        const std::uint32_t y = Utf16Rank(map(NextCodePoint(b, j)));
        if (x != y) return x < y ? -1 : 1;
    }
    // When one name runs out first, the shorter one sorts first: "a" sorts before "ab".
    if (i < a.size()) return 1;
    return j < b.size() ? -1 : 0;
}

// The name's folded text, ranked as CompareText ranks it: sorting by these keys, made once per
// name, orders a large folder several times faster than decoding both names at every comparison.
std::u32string FoldedKey(std::string_view name) {
    std::u32string key;
    // The key never has more code points than the name has bytes.
    key.reserve(name.size());
    // These are the same steps CompareText takes with Folded, so comparing two keys
    // lexicographically gives the order that comparison gives, including shorter prefixes first.
    for (std::size_t i = 0; i < name.size();) key.push_back(char32_t(Utf16Rank(Folded(NextCodePoint(name, i)))));
    return key;
}

}  // namespace

// The match is byte for byte and case-sensitive, so "X.ENC" does not count.
bool HasEncExtension(std::string_view name) { return name.ends_with(".enc"); }

// There are three tiers: folded text, then unfolded code points, then raw bytes. The last tier
// separates names that decode alike, such as different malformed bytes that both read as U+FFFD,
// so only identical names compare equal.
bool NameOrderLess(std::string_view a, std::string_view b) {
    if (const int c = CompareText(a, b, Folded)) return c < 0;
    if (const int c = CompareText(a, b, [](char32_t cp) { return cp; })) return c < 0;
    return a < b;
}

std::vector<TFolderEntry> ListFolderEntries(const std::string& folder, TListedFiles files) {
    std::vector<TDirEntry> entries;
    try {
        // A folder that cannot be listed yields an empty list rather than an error.
        entries = ListDirectory(folder);
    } catch (const EFileError&) {
        return {};
    }
    const std::vector<std::string> hidden = HiddenSystemNames(folder);
    const std::unordered_set<std::string> skipped(hidden.begin(), hidden.end());
    std::vector<TFolderEntry> listed;
    listed.reserve(entries.size());
    for (TDirEntry& entry : entries) {
        if (skipped.count(entry.name)) continue;
        // A link counts as a folder when the path it names is a directory. The folder is joined to
        // the name without a separator, so `folder` is expected to end in one.
        const bool isFolder = entry.isDirectory || (entry.isSymlink && DirectoryExists(folder + entry.name));
        // Folders are kept whatever `files` says; only files are filtered by extension.
        if (!isFolder && files == TListedFiles::EncryptedOnly && !HasEncExtension(entry.name)) continue;
        listed.push_back({std::move(entry.name), isFolder});
    }
    std::vector<std::pair<std::u32string, TFolderEntry>> keyed;
    keyed.reserve(listed.size());
    for (TFolderEntry& entry : listed) keyed.emplace_back(FoldedKey(entry.name), std::move(entry));
    // Names that fold alike go on to NameOrderLess's further rules.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        // When the folded keys tie, NameOrderLess's first tier also ties, so its unfolded and byte
        // tiers decide.
        if (a.first != b.first) return a.first < b.first;
        return NameOrderLess(a.second.name, b.second.name);
    });
    // `keyed` was built from `listed` one for one, so the two have the same size and `listed` can
    // take the sorted entries back.
    for (std::size_t k = 0; k < keyed.size(); ++k) listed[k] = std::move(keyed[k].second);
    return listed;
}

}  // namespace vantrel
