/*
 * Keeps the program's named text constants in a table sorted by name, ignoring ASCII case, and
 * fills it from a versioned little-endian stream. Add, Find and Value all rely on the single order
 * given by CompareConstantNames, which LowerBound searches and Add keeps. IsConstantName checks
 * each name before it is placed. LoadFromStream builds into a copy and moves it in only after
 * every entry is read, so a failing stream leaves the table as it was.
 */
#include "i18n/LangConstants.h"

#include <algorithm>
#include <utility>

#include "base/WideText.h"
#include "platform/CodePage.h"
#include "platform/Stream.h"

namespace vantrel {

namespace {

// Uppercases only ASCII a–z, so UTF-8 bytes above 0x7F compare unchanged; 'a' (0x61) becomes 'A'
// (0x41).
unsigned char FoldAsciiLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

// Letters of every script, whatever the user's locale.
bool IsNameLetter(char32_t c, bool orDigit) {
    // ASCII is settled here, so any character below 0x80 other than A–Z, a–z and (when allowed)
    // 0–9 is refused without consulting the script tables.
    if (c < 0x80) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        return letter || (orDigit && c >= '0' && c <= '9');
    }
    if (c == 0xFFFD) return false;  // what an invalid UTF-8 sequence decodes to
    return IsLetterOfAnyScript(c, orDigit);
}

// Puts the name in double quotes between the two parts: ("Invalid constant name (", "x y", ")")
// gives Invalid constant name ("x y").
std::string Quoted(std::string_view before, std::string_view name, std::string_view after) {
    std::string text(before);
    text += '"';
    text += name;
    text += '"';
    text += after;
    return text;
}

// Reads the fields of a stored table; refuses a length that claims more than the stream
// still holds before allocating for it.
class TableReader {
public:
    explicit TableReader(TStream& stream) : stream_(stream) {}

    std::uint8_t U8() {
        std::uint8_t b = 0;
        stream_.ReadBuffer(&b, 1);
        return b;
    }
    // Little-endian: the bytes 0x34 0x12 read as 0x1234.
    std::uint16_t U16() {
        std::uint8_t b[2];
        stream_.ReadBuffer(b, sizeof b);
        return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    }
    // The bytes are assembled unsigned and then cast, so FF FF FF FF reads as -1.
    std::int32_t I32() {
        std::uint8_t b[4];
        stream_.ReadBuffer(b, sizeof b);
        const std::uint32_t u = std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
                                (std::uint32_t(b[3]) << 24);
        return static_cast<std::int32_t>(u);
    }
    // A UTF-16LE text of the given number of code units.
    std::string Utf16Text(std::size_t units) {
        // Checked before the buffer is sized, so a damaged length cannot cause a large allocation;
        // each code unit takes two bytes.
        Need(units * 2);
        std::vector<std::uint8_t> raw(units * 2);
        stream_.ReadBuffer(raw.data(), raw.size());
        std::u16string text(units, u'\0');
        for (std::size_t i = 0; i < units; ++i) text[i] = char16_t(raw[2 * i] | (raw[2 * i + 1] << 8));
        return Utf16ToUtf8(text);
    }
    // A byte string of the given length in codePage.
    std::string AnsiText(std::size_t bytes, int codePage) {
        Need(bytes);
        ByteString raw(bytes, 0);
        stream_.ReadBuffer(raw.data(), raw.size());
        return AnsiToUtf8(raw, codePage);
    }

private:
    // Compares the request with what lies between Position and Size, and throws instead of reading
    // short.
    void Need(std::size_t bytes) {
        if (std::int64_t(bytes) > stream_.Size() - stream_.Position()) throw EStreamError("Stream read error");
    }

    TStream& stream_;
};

}  // namespace

// Orders by ASCII-folded bytes, then by length, so "abc" equals "ABC" and "ab" sorts before "abc";
// letters fold to uppercase (0x41–0x5A), so '_' (0x5F) sorts after them.
int CompareConstantNames(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char ca = FoldAsciiLetter(static_cast<unsigned char>(a[i]));
        const unsigned char cb = FoldAsciiLetter(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

// The first code point must be '_' or a letter; later ones may also be digits. An empty name
// leaves first true and is refused, so "_1" passes but "1a" does not.
bool IsConstantName(std::string_view name) {
    const std::u16string units = Utf8ToUtf16(name);
    bool first = true;
    for (std::size_t i = 0; i < units.size();) {
        const char32_t c = NextUtf16(units, i);
        if (c != '_' && !IsNameLetter(c, !first)) return false;
        first = false;
    }
    return !first;
}

// The binary search depends on items_ staying in CompareConstantNames order, which Add keeps by
// inserting at this point.
std::vector<TLang_Constant>::const_iterator TLang_Constants::LowerBound(std::string_view name) const {
    return std::lower_bound(items_.begin(), items_.end(), name, [](const TLang_Constant& c, std::string_view n) {
        return CompareConstantNames(c.Name, n) < 0;
    });
}

// A name differing from an existing one only in ASCII case counts as a duplicate. Value and
// DefaultValue both start as text; ApplyLangTranslation restores DefaultValue before each language
// is applied.
void TLang_Constants::Add(std::string_view name, std::string_view text, std::uint8_t flags) {
    if (!IsConstantName(name)) throw ELangError(Quoted("Invalid constant name (", name, ")"));
    const auto at = LowerBound(name);
    if (at != items_.end() && CompareConstantNames(at->Name, name) == 0)
        throw ELangError(Quoted("Duplicate constant name (", name, ")"));
    items_.insert(at, TLang_Constant{std::string(name), std::string(text), std::string(text), flags});
}

const TLang_Constant* TLang_Constants::Find(std::string_view name) const {
    const auto at = LowerBound(name);
    if (at == items_.end() || CompareConstantNames(at->Name, name) != 0) return nullptr;
    return &*at;
}

// The object is non-const here, so writing through the pointer the const lookup returns is
// allowed.
TLang_Constant* TLang_Constants::Find(std::string_view name) {
    return const_cast<TLang_Constant*>(std::as_const(*this).Find(name));
}

// An unknown name throws ELangError rather than giving an empty text.
const std::string& TLang_Constants::Value(std::string_view name) const {
    const TLang_Constant* c = Find(name);
    if (c == nullptr) throw ELangError(Quoted("Constant ", name, " not found"));
    return c->Value;
}

void TLang_Constants::LoadFromStream(TStream& stream, int codePage) {
    TableReader in(stream);
    // The version byte comes first, and a format newer than LangConstantsStreamVersion is refused
    // before anything else is read.
    const int version = in.U8();
    if (version > LangConstantsStreamVersion)
        throw ELangError("Stream version (" + std::to_string(version) + ") is greater than the current one (" +
                         std::to_string(LangConstantsStreamVersion) + ")");
    // Versions 0 and 1 carry no flag byte; their version tells it.
    const bool flag = version >= 2 ? in.U8() != 0 : version == 1;
    const std::int32_t count = in.I32();  // a negative count holds no entries

    // Entries go into a copy of the current table, so a name already present before the load
    // throws as a duplicate, and *this is untouched by any throw.
    TLang_Constants loaded = *this;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint16_t nameLength = in.U16();
        // Names are UTF-16 from version 3 on and values from version 2 on; earlier ones are bytes
        // in codePage, converted to UTF-8.
        const std::string name = version >= 3 ? in.Utf16Text(nameLength) : in.AnsiText(nameLength, codePage);
        const std::uint16_t valueLength = in.U16();
        const std::string value = version >= 2 ? in.Utf16Text(valueLength) : in.AnsiText(valueLength, codePage);
        // Add checks every name, so one invalid or repeated name aborts the whole load.
        loaded.Add(name, value);
    }
    loaded.storedFlag_ = flag;
    *this = std::move(loaded);
}

// The built-in bytes are copied into a memory stream; any byte texts in them are read in the
// default language's code page.
void LoadBuiltInLangConstants(TLang_Constants& table) {
    const std::span<const std::uint8_t> data = BuiltInLangConstantsData();
    TMemoryStream stream(std::vector<std::uint8_t>(data.begin(), data.end()));
    table.LoadFromStream(stream, CodePageOfLanguage(DefaultLanguageID));
}

}  // namespace vantrel
