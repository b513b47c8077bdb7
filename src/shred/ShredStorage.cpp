/*
 * Turns each path's storage judgement into a localized warning before shredding, at most one per
 * storage location. The judgement comes from a replaceable source kept in a function-local static,
 * or from the platform's OverwriteConcernOf while that source is empty.
 */
#include "shred/ShredStorage.h"

#include <set>

#include "i18n/LangConstants.h"
#include "i18n/MessageFormat.h"

namespace vantrel {

namespace {

// A function-local static, so the source exists on first use; an empty std::function means the
// platform's judgement is used.
TOverwriteConcernSource& Source() {
    static TOverwriteConcernSource source;
    return source;
}

TOverwriteConcern ConcernOf(const std::string& path) { return Source() ? Source()(path) : OverwriteConcernOf(path); }

std::string WarningFor(const std::string& path, const TOverwriteConcern& c) {
    switch (c.kind) {
        case TOverwriteConcernKind::CopyOnWrite:
            return FormatMessageText(LangConstant("Shred_storage_copy_on_write"), {path, c.name});
        case TOverwriteConcernKind::SolidState:
            return FormatMessageText(LangConstant("Shred_storage_solid_state"), {path, c.name});
        case TOverwriteConcernKind::Memory:
            return FormatMessageText(LangConstant("Shred_storage_memory"), {path, c.name});
        // This message takes only the path, with no storage name.
        case TOverwriteConcernKind::Layered: return FormatMessageText(LangConstant("Shred_storage_layered"), {path});
        case TOverwriteConcernKind::None: break;
    }
    // Reached only for None, which ShredStorageWarnings skips before calling here.
    return {};
}

}  // namespace

std::vector<std::string> ShredStorageWarnings(const std::vector<std::string>& paths) {
    std::vector<std::string> warnings;
    // Holds the where value of each concern already warned about; a failed insert marks a
    // duplicate, so a second path on the same storage adds no message.
    std::set<std::uint64_t> told;
    for (const auto& path : paths) {
        const TOverwriteConcern concern = ConcernOf(path);
        if (concern.kind == TOverwriteConcernKind::None || !told.insert(concern.where).second) continue;
        warnings.push_back(WarningFor(path, concern));
    }
    return warnings;
}

std::string ShredAnywayQuestion() { return LangConstant("Shred_anyway"); }

void SetOverwriteConcernSource(TOverwriteConcernSource source) { Source() = std::move(source); }

}  // namespace vantrel
