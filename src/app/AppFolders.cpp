/*
 * Keeps the program folder and the data folder for the whole process behind one mutex.
 * InitAppFolders records the executable's folder, then sets the data folder: it gets a trailing
 * separator, is created with its parents, and points the registry file at its registry.ini. The
 * getters fall back to the executable's folder or to the default roaming folder when nothing is
 * set, and ResetAppFolders clears both and the registry file.
 */
#include "app/AppFolders.h"

#include <mutex>
#include <optional>

#include "platform/Folders.h"
#include "platform/Registry.h"

namespace vantrel {

namespace {

// Set once at start-up, read from any thread afterwards.
std::mutex folderLock;
std::optional<std::string> programFolder;
std::optional<std::string> dataFolder;

}  // namespace

std::string DefaultDataFolder() { return WithTrailingSeparator(RoamingDataRoot() + "Vantrel"); }

void InitAppFolders(const std::string& DataFolder) {
    {
        std::lock_guard lock(folderLock);
        programFolder = ExecutableFolder();
    }
    SetDataFolder(DataFolder);
}

void SetDataFolder(const std::string& Folder) {
    const std::string folder = WithTrailingSeparator(Folder);
    CreateFolderWithParents(folder);
    std::lock_guard lock(folderLock);
    dataFolder = folder;
    SetRegistryFile(folder + "registry.ini");
}

std::string GetProgramFolder() {
    std::lock_guard lock(folderLock);
    return programFolder ? *programFolder : ExecutableFolder();
}

std::string GetDataFolder() {
    {
        std::lock_guard lock(folderLock);
        if (dataFolder) return *dataFolder;
    }
    // When unset, the default folder is created and returned on each call but never stored, so a
    // later SetDataFolder still takes effect.
    std::string folder = DefaultDataFolder();
    CreateFolderWithParents(folder);
    return folder;
}

void ResetAppFolders() {
    std::lock_guard lock(folderLock);
    programFolder.reset();
    dataFolder.reset();
    SetRegistryFile("");
}

}  // namespace vantrel
