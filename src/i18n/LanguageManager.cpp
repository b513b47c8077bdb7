/*
 * Holds the language state for the whole program: a registry of language files keyed by LANGID,
 * the constants table in use, and the window controllers to retranslate. RegisterLanguageFile and
 * ScanLanguageFiles fill the registry from file headers. SetLanguage loads the chosen file and
 * resets and overwrites the constants under the exclusive lock, then passes each registered
 * controller its section once the lock is released. Readers such as Constant, LanguageID and
 * CodePage take the shared lock, and one TLanguageManager is reached through LanguageManager().
 */
#include "i18n/LanguageManager.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <optional>

#include "app/OptionsUnit.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Folders.h"

namespace vantrel {

namespace {

// Names of languages in themselves, for the language choice. Sublanguages not listed take
// the name of the first entry with their primary language.
struct LanguageName {
    int id;
    const char* name;
};

constexpr LanguageName kLanguageNames[] = {
    {1033, "English"},    {1031, "Deutsch"},        {1049, "Русский"},
    {1036, "Français"},   {1034, "Español"},        {3082, "Español"},
    {1040, "Italiano"},   {1043, "Nederlands"},     {1046, "Português (Brasil)"},
    {2070, "Português"},  {1045, "Polski"},         {1029, "Čeština"},
    {1051, "Slovenčina"}, {1038, "Magyar"},         {1048, "Română"},
    {1026, "Български"},  {1058, "Українська"},     {1059, "Беларуская"},
    {1050, "Hrvatski"},   {1060, "Slovenščina"},    {1030, "Dansk"},
    {1053, "Svenska"},    {1044, "Norsk (bokmål)"}, {1035, "Suomi"},
    {1061, "Eesti"},      {1062, "Latviešu"},       {1063, "Lietuvių"},
    {1032, "Ελληνικά"},   {1055, "Türkçe"},         {1037, "עברית"},
    {1025, "العربية"},    {1041, "日本語"},         {1042, "한국어"},
    {2052, "中文(简体)"}, {1028, "中文(繁體)"},
};

// Unlike LangID, an unreadable LANGID gives 0 here, which RegisterLanguageFile refuses.
int IdOfHeader(const TLang_CompTranslations& header) {
    try {
        return StrToInt(header.Param("LANGID"));
    } catch (const EConvertError&) {
        return 0;
    }
}

}  // namespace

void ApplyLangTranslation(TLang_Constants& constants, const TLang_CompTranslations* translation) {
    // Back to the built-in texts first, so that a constant the file leaves out is English
    // even after another language was in use.
    for (TLang_Constant& constant : constants) constant.Value = constant.DefaultValue;
    // With no translation, the reset alone leaves the built-in texts in place.
    if (!translation) return;
    // Only names already in the built-in table are taken; a constant the file adds beyond them is
    // ignored.
    for (const TLang_Constant& text : translation->Constants())
        if (TLang_Constant* constant = constants.Find(text.Name)) constant->Value = text.Value;
}

// Exact id first, then a match on the low 10 bits: 2058 & 0x3FF = 10 = 1034 & 0x3FF, so 2058 is
// named Español.
std::string LanguageDisplayName(int id) {
    for (const auto& l : kLanguageNames)
        if (l.id == id) return l.name;
    for (const auto& l : kLanguageNames)
        if ((l.id & 0x3FF) == (id & 0x3FF)) return l.name;
    // An id matching neither way gets a generic name, e.g. "Language 9999".
    return "Language " + std::to_string(id);
}

// Starts on the default language with the built-in constants loaded and no files registered.
TLanguageManager::TLanguageManager() : codePage_(CodePageOfLanguage(DefaultLanguageID)) {
    LoadBuiltInLangConstants(constants_);
}

// Returns how many files were registered; a folder that cannot be listed counts as none, and
// subfolders whose names start with '.' are skipped.
int TLanguageManager::ScanLanguageFiles(const std::string& folder, const std::string& mask, bool descend) {
    std::vector<TDirEntry> entries;
    try {
        entries = ListDirectory(folder);
    } catch (const EFileError&) {
        return 0;  // no such folder: no language files
    }
    int count = 0;
    for (const TDirEntry& entry : entries) {
        const std::string full = JoinPath(folder, entry.name);
        if (entry.isDirectory) {
            // The mask picks files, not the folders to look into. Links to folders are not
            // followed, so a loop of links cannot trap the scan.
            if (descend && !entry.name.starts_with(".")) count += ScanLanguageFiles(full, mask, descend);
        } else if (NameMatchesMask(entry.name, mask) && !DirectoryExists(full) && RegisterLanguageFile(full)) {
            ++count;
        }
    }
    return count;
}

// Reads only the header. A missing file and an id whose low 16 bits are 0 (as an absent or
// unreadable LANGID gives) return false. The default language counts as found but is never listed,
// since its texts are built in. A later file with a known id replaces the earlier file name.
bool TLanguageManager::RegisterLanguageFile(const std::string& fileName) {
    std::error_code ec;
    if (!std::filesystem::exists(fileName, ec)) return false;
    TLang_CompTranslations header;
    header.LoadFromFile(fileName, true);
    const int id = IdOfHeader(header);
    if ((id & 0xFFFF) == 0) return false;
    if (id == DefaultLanguageID) return true;

    std::unique_lock guard(lock_);
    const auto known = std::find_if(files_.begin(), files_.end(), [id](const auto& f) { return f.id == id; });
    if (known != files_.end())
        known->fileName = fileName;
    else
        files_.push_back(LanguageFileEntry{id, fileName});
    return true;
}

void TLanguageManager::SetLanguage(int id) {
    std::optional<TLang_CompTranslations> translation;
    std::vector<TLangControllerLink*> controllers;
    {
        std::unique_lock guard(lock_);
        const auto file = std::find_if(files_.begin(), files_.end(), [id](const auto& f) { return f.id == id; });
        // An unknown id and the default one both end on the default language with no file loaded.
        if (id == DefaultLanguageID || file == files_.end()) {
            id = DefaultLanguageID;
        } else {
            translation.emplace();
            translation->LoadFromFile(file->fileName, false);
        }
        // Picking the language already in use returns before constants or windows are touched.
        if (id == currentId_) return;
        currentId_ = id;
        codePage_ = CodePageOfLanguage(id);
        // Changed under the write lock: no lookup ever sees a half-applied table.
        ApplyLangTranslation(constants_, translation ? &*translation : nullptr);
        // A copy of the list is taken so the windows can be translated from it after the lock is
        // released.
        controllers = controllers_;
    }
    // Windows are translated without the lock held: they look up constants themselves.
    const TLang_CompTranslations* applied = translation ? &*translation : nullptr;
    for (TLangControllerLink* controller : controllers) TranslateWindow(*controller, applied);
}

int TLanguageManager::LanguageID() const {
    std::shared_lock guard(lock_);
    return currentId_;
}

int TLanguageManager::CodePage() const {
    std::shared_lock guard(lock_);
    return codePage_;
}

// Empty when no file is registered for id, and always for the default language, which is never
// registered.
std::string TLanguageManager::LanguageFile(int id) const {
    std::shared_lock guard(lock_);
    for (const auto& f : files_)
        if (f.id == id) return f.fileName;
    return {};
}

// The default language comes first, then the registered ids ascending; the ids are copied under
// the lock and named after it is released.
std::vector<TLanguageChoice> TLanguageManager::Languages() const {
    std::vector<TLanguageChoice> choices{{DefaultLanguageID, LanguageDisplayName(DefaultLanguageID)}};
    std::vector<int> ids;
    {
        std::shared_lock guard(lock_);
        for (const auto& f : files_) ids.push_back(f.id);
    }
    std::sort(ids.begin(), ids.end());
    for (int id : ids) choices.push_back({id, LanguageDisplayName(id)});
    return choices;
}

// Returns a copy made under the shared lock; an unknown name throws from Value.
std::string TLanguageManager::Constant(std::string_view name) const {
    std::shared_lock guard(lock_);
    return constants_.Value(name);
}

// Registering twice keeps one entry. Only the pointer is kept, so a controller has to be
// unregistered before it is destroyed.
void TLanguageManager::RegisterController(TLangControllerLink& controller) {
    std::unique_lock guard(lock_);
    if (std::find(controllers_.begin(), controllers_.end(), &controller) == controllers_.end())
        controllers_.push_back(&controller);
}

void TLanguageManager::UnregisterController(TLangControllerLink& controller) {
    std::unique_lock guard(lock_);
    std::erase(controllers_, &controller);
}

// Finds the current language's file name under the shared lock and parses the file after releasing
// it; for the default language, or with no file, the window gets null and keeps its built-in
// texts.
void TLanguageManager::TranslateWindow(TLangControllerLink& controller) {
    std::string fileName;
    {
        std::shared_lock guard(lock_);
        if (currentId_ != DefaultLanguageID) {
            for (const auto& f : files_)
                if (f.id == currentId_) fileName = f.fileName;
        }
    }
    if (fileName.empty()) {
        TranslateWindow(controller, nullptr);
        return;
    }
    TLang_CompTranslations translation;
    translation.LoadFromFile(fileName, false);
    TranslateWindow(controller, &translation);
}

// A translation with no section for this window still calls ApplyLanguage, passing null.
void TLanguageManager::TranslateWindow(TLangControllerLink& controller, const TLang_CompTranslations* translation) {
    const TLang_CompTranslation* section = translation ? translation->Section(controller.LangSectionName()) : nullptr;
    controller.ApplyLanguage(section);
}

// A function-local static, built on first use together with the built-in constants.
TLanguageManager& LanguageManager() {
    static TLanguageManager manager;
    return manager;
}

std::string LangConstant(std::string_view name) { return LanguageManager().Constant(name); }

// Reads the stored choice, or DefaultLanguageID when none is stored.
int LanguageSetting() { return TOptions().ReadInteger("LanguageID", DefaultLanguageID); }

}  // namespace vantrel
