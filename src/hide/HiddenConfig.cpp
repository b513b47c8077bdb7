#include "hide/HiddenConfig.h"

#include <sodium.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <stdexcept>

#include "app/AppFolders.h"
#include "platform/Clock.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/PlainFile.h"
#include "platform/ProfileFile.h"
#include "platform/SysError.h"

namespace vantrel {

std::unique_ptr<THiddenConfig> HiddenItemsStore;

namespace {

// Beyond this a "Count" is taken as damage, not as items still to come: each missing index
// becomes an empty item, and a damaged count must not make start-up build millions of them.
constexpr long long kMaxItemCount = 1 << 20;

const std::string* Value(const TIniFile::TSectionValues& all, const std::string& section, const char* key) {
    const auto s = all.find(section);
    if (s == all.end()) return nullptr;
    const auto k = s->second.find(key);
    return k == s->second.end() ? nullptr : &k->second;
}

// A decimal number, or nothing.
std::optional<long long> ParseNumber(const std::string& text) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    long long value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec == std::errc() && end == last && end != first) return value;
    return std::nullopt;
}

long long ReadNumber(const TIniFile::TSectionValues& all, const std::string& section, const char* key) {
    const std::string* text = Value(all, section, key);
    return text ? ParseNumber(*text).value_or(0) : 0;
}

// What the store file holds cannot be its own writing: garbage, a file cut short, a count
// that is no number, something that is not a file at all.
bool IsDamaged(const TIniFile& ini, const TIniFile::TSectionValues& all) {
    if (ini.ReadFailed() || ini.LooksDamaged()) return true;
    const std::string* count = Value(all, "count", "count");
    return count && (!ParseNumber(*count) || *ParseNumber(*count) < 0);
}

std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

void EnsureSodium() {
    if (::sodium_init() < 0) throw std::runtime_error("libsodium cannot be initialised");
}

bool IsPasswordHash(std::string_view value) {
    return value.starts_with("$argon2id$") || value.starts_with("$argon2i$");
}

std::string HashPassword(std::string_view typed) {
    EnsureSodium();
    char hash[crypto_pwhash_STRBYTES];
    if (::crypto_pwhash_str(hash, typed.data(), typed.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                            crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("Out of memory while hashing the main password");
    return hash;
}

// An exclusive advisory lock on the store for one change, held on a file of its own: the
// store itself is replaced by every save, and a lock on a replaced file guards nothing.
class TStoreLock {
public:
    explicit TStoreLock(const std::string& storeFile) try : lock_(storeFile + ".lock", std::chrono::seconds(30)) {
    } catch (const EFileError& e) {
        throw EProfileError("Unable to write to " + storeFile + ": " + e.what());
    }

private:
    TFileLock lock_;
};

bool SameItem(const THiddenItem& a, const THiddenItem& b) {
    return a.ItemType == b.ItemType && a.FilePath == b.FilePath;
}

}  // namespace

std::string GetStoreFileName() {
    std::string file = GetDataFolder() + "base.dat";
    // Whatever stands there already is left to the reader to judge: opening a pipe to write
    // would wait for a reader for ever.
    if (FileExists(file)) return file;
    if (const int code = CreatePrivateFileIfMissing(file))
        throw EFileError("Cannot create file " + file + ": " + SysErrorText(code), code);
    return file;
}

THiddenConfig::THiddenConfig() = default;

THiddenConfig::THiddenConfig(std::string fileName) : fileName_(std::move(fileName)) {}

std::string THiddenConfig::StoreFile() const { return fileName_.empty() ? GetStoreFileName() : fileName_; }

void THiddenConfig::ReadLocked(const std::string& file, bool append) {
    const TIniFile ini(file);
    const auto all = ini.ReadAll();
    if (IsDamaged(ini, all)) throw EStoreDamaged(file);
    if (!passwordChanged_) {
        const std::string* value = Value(all, "password", "password");
        std::string stored = value ? *value : std::string();
        if (stored.empty() || IsPasswordHash(stored)) {
            PasswordHash_ = stored;
        } else {
            PasswordHash_ = HashPassword(stored);
            ::sodium_memzero(stored.data(), stored.size());
        }
    }
    if (!append) Items_.clear();
    // Only the items that are there: a count beyond them is damage, not a promise of empty
    // items, and must not make a load build and save millions of them.
    std::size_t present = 0;
    for (const auto& [name, keys] : all)
        if (name.size() > 4 && name.starts_with("item") && name.find_first_not_of("0123456789", 4) == std::string::npos)
            ++present;
    const long long n = std::min(ReadNumber(all, "count", "count"), kMaxItemCount);
    std::size_t found = 0;
    for (long long i = 0; i < n && found < present; ++i) {
        const auto section = all.find("item" + std::to_string(i));
        if (section == all.end()) continue;
        ++found;
        THiddenItem item;
        item.ItemType = static_cast<std::uint8_t>(
            static_cast<unsigned long long>(ReadNumber(all, section->first, "itemtype")) & 0xFF);
        const std::string* path = Value(all, section->first, "filepath");
        if (path) item.FilePath = *path;
        Items_.push_back(std::move(item));
    }
}

// A store that cannot be read is moved aside, never overwritten: it may be the only record of
// what was hidden. The program goes on with an empty store and says where the old one is.
void THiddenConfig::Load() {
    std::lock_guard lock(mutex_);
    const std::string file = StoreFile();
    TStoreLock fileLock(file);
    try {
        ReadLocked(file, true);
    } catch (const EStoreDamaged&) {
        const TLocalTime t = LocalTimeNow();
        const std::string aside = file + ".damaged-" + std::to_string(t.year) + TwoDigits(t.month) + TwoDigits(t.day) +
                                  "-" + TwoDigits(t.hour) + TwoDigits(t.minute) + TwoDigits(t.second);
        if (const int code = RenamePath(file, aside))
            throw EProfileError("The record of hidden items " + file +
                                " cannot be read, and it could not be kept aside: " + SysErrorText(code));
        damagedCopy_ = aside;
        PasswordHash_.clear();
        passwordChanged_ = false;
        GetStoreFileName();  // a fresh, empty store in its place
    }
}

std::optional<std::string> THiddenConfig::DamagedCopy() const {
    std::lock_guard lock(mutex_);
    return damagedCopy_;
}

void THiddenConfig::Reload() {
    std::lock_guard lock(mutex_);
    ReadLocked(StoreFile(), false);
}

// Lock the file, read it afresh, apply, save. When the save fails, memory goes back to what
// the file holds, so nothing looks recorded that is not.
template <class Apply>
void THiddenConfig::Change(Apply apply) {
    const std::string file = StoreFile();
    TStoreLock fileLock(file);
    ReadLocked(file, false);
    const std::vector<THiddenItem> before = Items_;
    apply();
    try {
        SaveLocked(file);
    } catch (...) {
        Items_ = before;
        throw;
    }
    passwordChanged_ = false;
}

void THiddenConfig::Save() {
    std::lock_guard lock(mutex_);
    Change([] {});
}

void THiddenConfig::SaveLocked(const std::string& file) {
    TIniFile ini(file);
    ini.WriteString("Password", "Password", PasswordHash_);
    ini.WriteString("Count", "Count", std::to_string(Items_.size()));
    ini.EraseSectionsIf([](std::string_view section) { return section.find("Item") != std::string_view::npos; });
    for (std::size_t i = 0; i < Items_.size(); ++i)
        ini.AppendSection("Item" + std::to_string(i),
                          {{"ItemType", std::to_string(Items_[i].ItemType)}, {"FilePath", Items_[i].FilePath}});
    ini.Save();
}

bool THiddenConfig::CanStore(std::string_view path) {
    static_assert(kMaxPathUnits == kProfileValueLimit);
    return ReadsBackWhole(path);
}

bool THiddenConfig::AddItem(std::uint8_t itemType, const std::string& path) {
    std::lock_guard lock(mutex_);
    // Such an item would fail every later save or come back cut, so it never joins the list.
    if (!CanStore(path)) throw EProfileError("Unable to write to " + StoreFile());
    const THiddenItem item{itemType, path};
    bool added = false;
    Change([&] {
        added = std::none_of(Items_.begin(), Items_.end(), [&](const auto& i) { return SameItem(i, item); });
        if (added) Items_.push_back(item);
    });
    return added;
}

bool THiddenConfig::DeleteItem(const THiddenItem& item) {
    std::lock_guard lock(mutex_);
    bool found = false;
    Change([&] {
        const auto at = std::find_if(Items_.begin(), Items_.end(), [&](const auto& i) { return SameItem(i, item); });
        found = at != Items_.end();
        if (found) Items_.erase(at);
    });
    return found;
}

void THiddenConfig::DeleteItem(std::size_t index) {
    std::lock_guard lock(mutex_);
    if (index >= Items_.size()) throw std::out_of_range("No hidden item " + std::to_string(index));
    const THiddenItem seen = Items_[index];
    Change([&] {
        auto at = Items_.end();
        if (index < Items_.size() && SameItem(Items_[index], seen))
            at = Items_.begin() + std::ptrdiff_t(index);
        else
            at = std::find_if(Items_.begin(), Items_.end(), [&](const auto& i) { return SameItem(i, seen); });
        if (at != Items_.end()) Items_.erase(at);  // else another process has removed it already
    });
}

std::optional<THiddenItem> THiddenConfig::FindItem(const std::string& path) const {
    std::lock_guard lock(mutex_);
    for (const auto& item : Items_)
        if (item.FilePath == path) return item;
    return std::nullopt;
}

std::size_t THiddenConfig::ItemCount() const {
    std::lock_guard lock(mutex_);
    return Items_.size();
}

THiddenItem THiddenConfig::Item(std::size_t index) const {
    std::lock_guard lock(mutex_);
    return Items_.at(index);
}

std::vector<THiddenItem> THiddenConfig::Items() const {
    std::lock_guard lock(mutex_);
    return Items_;
}

bool THiddenConfig::HasPassword() const {
    std::lock_guard lock(mutex_);
    return !PasswordHash_.empty();
}

bool THiddenConfig::CheckPassword(std::string_view typed) const {
    std::string hash;
    {
        std::lock_guard lock(mutex_);
        hash = PasswordHash_;
    }
    if (hash.empty()) return false;
    EnsureSodium();
    // The check takes a while by design; the store stays usable meanwhile.
    return ::crypto_pwhash_str_verify(hash.c_str(), typed.data(), typed.size()) == 0;
}

void THiddenConfig::SetPassword(std::string_view typed) {
    std::string hash = typed.empty() ? std::string() : HashPassword(typed);
    std::lock_guard lock(mutex_);
    PasswordHash_ = std::move(hash);
    passwordChanged_ = true;
}

void InitHiddenConfig() {
    HiddenItemsStore = std::make_unique<THiddenConfig>();
    HiddenItemsStore->Load();
}

void DoneHiddenConfig() {
    if (!HiddenItemsStore) return;
    // Freed even when the last save fails; the error still reaches the caller.
    std::unique_ptr<THiddenConfig> store = std::move(HiddenItemsStore);
    store->Save();
}

}  // namespace vantrel
