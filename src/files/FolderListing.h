#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// What the choose-files step of every wizard lists of a folder, one level at a time. It sits
// apart from the hidden-items store and from the operations: it reads no store and runs
// nothing, and the window calls it off its own thread, so it may depend on nothing but the
// platform layer.

// One entry of a listed folder.
struct TFolderEntry {
    std::string name;       // as the file system spells it: the bytes that lead back to the file
    bool isFolder = false;  // a folder, or a link to one
};

// Which files a listing keeps; folders are always kept.
enum class TListedFiles { All, EncryptedOnly };

// The entries of the folder (its path, ending with a separator) in the order the files tree
// shows them (NameOrderLess). Left out: the names the folder marks hidden and system at once
// (what hiding an item gives it), and, for EncryptedOnly, every file whose name does not end in
// ".enc". A link counts as a folder when it leads to one and as a file otherwise. A folder that
// cannot be listed lists nothing. Safe on any thread.
std::vector<TFolderEntry> ListFolderEntries(const std::string& folder, TListedFiles files);

// The name ends in ".enc" exactly, letter case included: the name of an encrypted file.
bool HasEncExtension(std::string_view name);

// The order of names in a listing, as a Windows file system returns them: by name with letter
// case aside (Unicode's simple case folding); names alike but for case by their text (UTF-16
// order); names whose texts are alike because their bytes are not UTF-8 (each such byte reads
// as U+FFFD) by their bytes.
bool NameOrderLess(std::string_view a, std::string_view b);

}  // namespace vantrel
