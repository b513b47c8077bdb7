#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

class THiddenConfig;

// How a main password given by the user was taken. The front ends word these themselves.
enum class TMainPassResult {
    Proved,    // it is the stored one
    Set,       // none was stored: the one given has become it (or, given empty, cleared it)
    Wrong,     // another one is stored; nothing changed
    Mismatch,  // a new one and its confirmation differ; nothing changed
};

// Before a hide or a show: the typed text must be the stored main password, or, when none is
// stored, it becomes the main password.
TMainPassResult ProveMainPassword(THiddenConfig& store, std::string_view typed);

// What a front end must settle with the user before anything else, once the store is loaded.
struct TMainPasswordStart {
    // The store could not be read and was kept aside as this file: what it recorded is no
    // longer listed, and its main password is gone with it.
    std::optional<std::string> damagedCopy;
    // No main password is stored: the user is asked to create one.
    bool askNew = false;
};
TMainPasswordStart MainPasswordAtStart(const THiddenConfig& store);

// A new main password (an empty one clears it), taken only when its confirmation is the same
// text. Whether the current one must be proved first is the caller's step before this one.
TMainPassResult SetMainPassword(THiddenConfig& store, std::string_view typed, std::string_view again);

}  // namespace vantrel
