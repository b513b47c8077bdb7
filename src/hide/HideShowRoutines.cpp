#include "hide/HideShowRoutines.h"

#include <cerrno>
#include <stdexcept>

#include "app/Logger.h"
#include "base/PrintableText.h"
#include "platform/FileAttributes.h"
#include "platform/Files.h"
#include "platform/SysError.h"

namespace vantrel {

namespace {

constexpr std::uint32_t kHiddenState = kFileAttributeReadOnly | kFileAttributeHidden | kFileAttributeSystem;

int SetAttributesLogged(const std::string& path, std::uint32_t attributes, const char* location) {
    const int e = SetFileAttributesOf(path, attributes);
    if (e) Log("SetFileAttributes failed " + FormatSysError(e), location);
    return e;
}

THiddenConfig& Store() {
    if (!HiddenItemsStore) throw std::logic_error("The hidden-items store is not loaded");
    return *HiddenItemsStore;
}

// The record comes first: a file marked hidden without its record could never be shown
// again, so a failed save (or a process killed in between) must leave the file as it was.
// A path the store cannot hold raises EProfileError here, before anything was changed.
void Hide(std::uint8_t type, const std::string& path) {
    if (!FileExists(path)) throw EHideShowError(PrintableName(path) + " was not hidden: it does not exist.");
    const bool added = Store().AddItem(type, path);
    if (const int e = CoreHide(path)) {
        // Only a record made here goes: an earlier one stands for an earlier hide.
        if (added) Store().DeleteItem(THiddenItem{type, path});
        throw EHideShowError(PrintableName(path) + " could not be hidden: " + AttributeErrorText(e) + ".");
    }
}

}  // namespace

int CoreHide(const std::string& path) { return SetAttributesLogged(path, kHiddenState, "CoreHide"); }

int CoreUnhide(const std::string& path) { return SetAttributesLogged(path, kFileAttributeNormal, "CoreUnhide"); }

void HideFile(const std::string& path) { Hide(hitFile, path); }

void HideFolder(const std::string& path) { Hide(hitFolder, path); }

void HideDrive(const std::string& rootPath) { Hide(hitDrive, rootPath); }

void ShowItem(const THiddenItem& item) {
    const int e = CoreUnhide(item.FilePath);
    if (e != 0 && e != ENOENT)
        throw EHideShowError(PrintableName(item.FilePath) + " could not be shown: " + AttributeErrorText(e) +
                             ". It stays on the list of hidden items.");
    Store().DeleteItem(item);
    if (e == ENOENT)
        throw EHideShowError(PrintableName(item.FilePath) +
                             " no longer exists; it was taken off the list of hidden items.");
}

void ShowFile(const std::string& path, std::size_t index) { ShowItem({Store().Item(index).ItemType, path}); }

void ShowFolder(const std::string& path, std::size_t index) { ShowItem({Store().Item(index).ItemType, path}); }

void ShowDrive(const std::string& rootPath, std::size_t index) { ShowItem({Store().Item(index).ItemType, rootPath}); }

}  // namespace vantrel
