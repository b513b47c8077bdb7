#include "hide/HideShowRoutines.h"

#include <mutex>
#include <stdexcept>

#include "app/Logger.h"
#include "base/PrintableText.h"
#include "platform/Drives.h"
#include "platform/FileAttributes.h"
#include "platform/Files.h"
#include "platform/Registry.h"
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

constexpr const char* kPolicyRoot = "HKEY_CURRENT_USER";
constexpr const char* kPolicyKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
constexpr const char* kPolicyValue = "NoDrives";

// Changes the drive's bit and leaves every other bit of the mask as it was: those drives are
// hidden by the user's own policy or by other records. A mask that cannot be written raises
// ERegistryError.
void ChangeDriveMask(std::uint32_t bit, bool hidden) {
    // A hide on the worker and a show on the GUI thread must not lose each other's bit.
    static std::mutex maskLock;
    std::lock_guard lock(maskLock);
    const std::uint32_t mask = ReadRegistryDword(kPolicyRoot, kPolicyKey, kPolicyValue).value_or(0);
    WriteRegistryDword(kPolicyRoot, kPolicyKey, kPolicyValue, hidden ? (mask | bit) : (mask & ~bit));
    BroadcastSettingChange();
}

}  // namespace

std::uint32_t DriveMaskBit(std::string_view rootPath) {
    if (rootPath.size() < 2 || rootPath[0] < 'A' || rootPath[0] > 'Z' || rootPath[1] != ':') return 0;
    return std::uint32_t(1) << (rootPath[0] - 'A');
}

int CoreHide(const std::string& path) { return SetAttributesLogged(path, kHiddenState, "CoreHide"); }

int CoreUnhide(const std::string& path) { return SetAttributesLogged(path, kFileAttributeNormal, "CoreUnhide"); }

void HideFile(const std::string& path) { Hide(hitFile, path); }

void HideFolder(const std::string& path) { Hide(hitFolder, path); }

void HideDrive(const std::string& rootPath) {
    const std::uint32_t bit = DriveMaskBit(rootPath);
    if (bit == 0) return Hide(hitDrive, rootPath);
    // The record first, as for files; a mask that cannot be written takes it back.
    const bool added = Store().AddItem(hitDrive, rootPath);
    try {
        ChangeDriveMask(bit, true);
    } catch (...) {
        if (added) Store().DeleteItem(THiddenItem{hitDrive, rootPath});
        throw;
    }
}

void ShowItem(const THiddenItem& item) {
    if (const std::uint32_t bit = item.ItemType == hitDrive ? DriveMaskBit(item.FilePath) : 0) {
        ChangeDriveMask(bit, false);
        Store().DeleteItem(item);
        return;
    }
    const int e = CoreUnhide(item.FilePath);
    const bool missing = e != 0 && IsMissingPathError(e);
    if (e != 0 && !missing)
        throw EHideShowError(PrintableName(item.FilePath) + " could not be shown: " + AttributeErrorText(e) +
                             ". It stays on the list of hidden items.");
    Store().DeleteItem(item);
    if (missing)
        throw EHideShowError(PrintableName(item.FilePath) +
                             " no longer exists; it was taken off the list of hidden items.");
}

void ShowFile(const std::string& path, std::size_t index) { ShowItem({Store().Item(index).ItemType, path}); }

void ShowFolder(const std::string& path, std::size_t index) { ShowItem({Store().Item(index).ItemType, path}); }

void ShowDrive(const std::string& rootPath, std::size_t index) { ShowItem({Store().Item(index).ItemType, rootPath}); }

}  // namespace vantrel
