/*
 * Takes typed main passwords against a THiddenConfig: proves one, adopts it when none is stored,
 * sets a confirmed new one, and reports what start-up must settle.
 */
#include "hide/MainPassword.h"

#include "hide/HiddenConfig.h"

namespace vantrel {

TMainPassResult ProveMainPassword(THiddenConfig& store, std::string_view typed) {
    // With no password stored, the typed text is stored without any check.
    if (!store.HasPassword()) {
        store.SetPassword(typed);
        return TMainPassResult::Set;
    }
    return store.CheckPassword(typed) ? TMainPassResult::Proved : TMainPassResult::Wrong;
}

TMainPasswordStart MainPasswordAtStart(const THiddenConfig& store) {
    return {store.DamagedCopy(), !store.HasPassword()};
}

TMainPassResult SetMainPassword(THiddenConfig& store, std::string_view typed, std::string_view again) {
    if (typed != again) return TMainPassResult::Mismatch;
    store.SetPassword(typed);
    return TMainPassResult::Set;
}

}  // namespace vantrel
