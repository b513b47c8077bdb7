// The language files and description files that ship beside the program: complete, loadable,
// and with the same placeholders as the built-in texts, so that no translation can break a
// formatted message or leave a control in English by omission.
#include <gtest/gtest.h>

#include <string>

#include "i18n/LangData.h"
#include "i18n/LangFile.h"
#include "platform/ProfileFile.h"

namespace vantrel {
namespace {

// VANTREL_BIN_DIR comes from the build, and the trailing slash lets each file name below be
// appended directly.
const std::string BinDir = std::string(VANTREL_BIN_DIR) + "/";

// The format places of a message in order: "%s", "%d", "%%".
std::string Placeholders(const std::string& text) {
    // Keeps only the recognised places, in order, so two texts compare equal exactly when their
    // formats agree; for example "%d of %s, 50%%" gives "%d%s%%", and a "%x" or a lone trailing
    // '%' adds nothing.
    std::string out;
    for (std::size_t at = 0; (at = text.find('%', at)) != std::string::npos && at + 1 < text.size(); ++at) {
        const char kind = text[at + 1];
        if (kind != 's' && kind != 'd' && kind != '%') continue;
        out.append({'%', kind});
        // This step and the loop's own increment move past both characters, so the second '%' of
        // "%%" is never read again.
        ++at;  // "%%" is one place, not the start of another
    }
    return out;
}

// Counts CRLF separators plus one: "" and "a" give 1, "a\r\nb" gives 2, and a bare "\n" is not a
// separator.
std::size_t LineCount(const std::string& list) {
    std::size_t lines = 1;
    for (std::size_t at = 0; (at = list.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    return lines;
}

// Walks the component tree depth first, pairing each property ID with "Component.Property" so a
// failure can name what is missing; IDs are not de-duplicated.
void CollectIds(const TLang_CompEntry& entry, std::vector<std::pair<int, std::string>>& out) {
    for (const auto& prop : entry.Props) out.emplace_back(prop.ID, entry.CompName + "." + prop.PropName);
    for (const auto& child : entry.Children) CollectIds(child, out);
}

struct Shipped {
    const char* file;
    int id;
};

class ShippedLanguageTest : public ::testing::TestWithParam<Shipped> {};

TEST_P(ShippedLanguageTest, TranslatesEveryMessageAndEveryWindowText) {
    TLang_CompTranslations t;
    t.LoadFromFile(BinDir + GetParam().file, false);
    EXPECT_EQ(t.LangID(), GetParam().id);

    TLang_Constants builtIn;
    LoadBuiltInLangConstants(builtIn);
    for (const TLang_Constant& c : builtIn) {
        const auto text = t.Constant(c.Name);
        // ASSERT stops at the first missing constant, since dereferencing text below needs it to
        // exist.
        ASSERT_TRUE(text) << c.Name << " is not translated";
        EXPECT_FALSE(text->empty()) << c.Name;
        EXPECT_EQ(Placeholders(*text), Placeholders(c.DefaultValue)) << c.Name << ": " << *text;
    }
    // With every built-in name already found, an equal count means the file carries no extra
    // constant.
    EXPECT_EQ(t.Constants().Count(), builtIn.Count()) << "a constant the program does not have";

    // Every window's section, complete: the main window's and the dialogs'.
    const std::pair<const char*, std::span<const std::uint8_t>> windows[] = {
        {"MainForm", MainFormLangData()},
        {"OptionsForm", OptionsFormLangData()},
        {"MainPassForm", MainPassFormLangData()},
        {"ChangeMainPassForm", ChangeMainPassFormLangData()},
        {"OperationPassForm", OperationPassFormLangData()},
        {"ProgressForm", ProgressFormLangData()},
    };
    for (const auto& [window, data] : windows) {
        std::vector<std::pair<int, std::string>> ids;
        CollectIds(ReadLangData(data), ids);
        const TLang_CompTranslation* section = t.Section(window);
        ASSERT_NE(section, nullptr) << window;
        for (const auto& [id, path] : ids) {
            const std::string* text = section->Find(id);
            ASSERT_NE(text, nullptr) << window << " ID " << id << " (" << path << ") is not translated";
            EXPECT_FALSE(text->empty()) << window << " ID " << id;
            // These two texts must keep their <link> wrapping to stay clickable.
            if (path.ends_with("ChangeMainPassLabel1.Caption") || path.ends_with("ChangeMainPassLabel2.Text")) {
                EXPECT_TRUE(text->starts_with("<link>") && text->ends_with("</link>")) << path;
            }
        }
        // With every collected ID found, an equal count means the section carries no stray ID.
        EXPECT_EQ(section->Count(), ids.size()) << "an ID " << window << " does not have";
    }
    const TLang_CompTranslation* section = t.Section("MainForm");
    // The lists keep the number of entries the program has.
    EXPECT_EQ(LineCount(*section->Find(17)), 5u);
    EXPECT_EQ(LineCount(*section->Find(23)), 19u);
    EXPECT_EQ(LineCount(*section->Find(36)), 11u);
}

TEST_P(ShippedLanguageTest, DescribesEveryAlgorithmAndScheme) {
    for (const char* kind : {"cryptos", "shreds"}) {
        // The 1033 file is the reference: its Algos keys define what every translation must
        // describe, and the language id doubles as the file-name suffix.
        const TIniFile english(BinDir + kind + "1033.ini");
        const TIniFile translated(BinDir + kind + std::to_string(GetParam().id) + ".ini");
        const auto keys = english.Keys("Algos");
        ASSERT_FALSE(keys.empty()) << kind;
        for (const std::string& key : keys) {
            const std::string text = translated.ReadString("Algos", key, "");
            EXPECT_FALSE(text.empty()) << kind << " " << key;
            // A value copied unchanged from the reference counts as untranslated.
            EXPECT_NE(text, english.ReadString("Algos", key, "")) << kind << " " << key << " is still English";
        }
        EXPECT_EQ(translated.Keys("Algos").size(), keys.size()) << kind;
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLanguageTest,
                         ::testing::Values(Shipped{"German.lng", 1031}, Shipped{"Russian.lng", 1049}),
                         [](const auto& param) {
                             // Names each instance by the file name up to its first dot, so
                             // "German.lng" runs as "German".
                             const std::string file = param.param.file;
                             return file.substr(0, file.find('.'));
                         });

}  // namespace
}  // namespace vantrel
