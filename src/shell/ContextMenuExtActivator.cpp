/*
 * Installs and removes the program's context-menu entries and keeps the process-wide helper path
 * and quit flag. On non-Windows builds, activation builds the entry set from kItems, the language
 * constants, the helper path and the CascadeContextMenu option. It removes everything, then runs
 * each file manager's writer in turn. On Windows the registry functions of the shell extension do
 * this work. CheckContextMenuSwitches sets the helper path, then runs the switches. The main
 * routine polls the quit flag afterwards.
 */
#include "shell/ContextMenuExtActivator.h"

#include <atomic>
#include <cerrno>
#include <memory>
#include <optional>

#include "app/AppFolders.h"
#include "app/OptionsUnit.h"
#include "i18n/LangConstants.h"
#include "shell/ContextMenuRegistration.h"
#include "shell/DesktopActionEntries.h"
#include "shell/NemoEntries.h"
#include "shell/ScriptEntries.h"
#include "shell/ServiceMenuEntries.h"
#include "shell/ThunarEntries.h"

namespace vantrel {

namespace {

// Used by CurrentEntries and the Windows registration. CheckContextMenuSwitches sets it before it
// runs any switch.
std::string helperPath;
std::atomic<bool> quitRequested{false};

#ifndef _WIN32

std::string ThunarActionsFile() { return ConfigHome() + "Thunar/uca.xml"; }

// The file managers in the order their entries are written and removed; the folders are
// those of the environment now.
std::vector<std::unique_ptr<IFileManagerEntries>> FileManagers() {
    // Built anew on each call. Nautilus and Caja share TScriptEntries and differ only in the
    // folder and in the variable their scripts read the selected URIs from.
    std::vector<std::unique_ptr<IFileManagerEntries>> managers;
    managers.push_back(
        std::make_unique<TScriptEntries>(DataHome() + "nautilus/scripts/", "NAUTILUS_SCRIPT_SELECTED_URIS"));
    managers.push_back(std::make_unique<TScriptEntries>(ConfigHome() + "caja/scripts/", "CAJA_SCRIPT_SELECTED_URIS"));
    managers.push_back(std::make_unique<TNemoEntries>(DataHome() + "nemo/actions/"));
    managers.push_back(std::make_unique<TServiceMenuEntries>(DataHome() + "kio/servicemenus/"));
    managers.push_back(std::make_unique<TDesktopActionEntries>(DataHome() + "file-manager/actions/"));
    managers.push_back(std::make_unique<TThunarEntries>(ThunarActionsFile()));
    return managers;
}

TEntrySet CurrentEntries() {
    TEntrySet set;
    for (const auto& item : kItems)
        set.Entries.push_back({std::string(item.Id), std::string(item.Switch), LangConstant(item.CaptionConstant),
                               LangConstant(item.HintConstant)});
    set.HelperPath = helperPath;
    // The option defaults to off when it is not set.
    set.Cascade = TOptions("").ReadBool("CascadeContextMenu", false);
    return set;
}

// Each step on its own: one that fails does not keep the others from running.
void RemoveEverything() {
    // Only std::exception is swallowed. The recorded folders come last, since they are removed
    // only once they are empty.
    for (const auto& manager : FileManagers()) {
        try {
            manager->Remove();
        } catch (const std::exception&) {
        }
    }
    try {
        RemoveRecordedFolders();
    } catch (const std::exception&) {
    }
}

#endif

}  // namespace

void SetContextMenuHelperPath(std::string path) { helperPath = std::move(path); }

std::string ContextMenuHelperPath() { return helperPath; }

#ifdef _WIN32

// Windows: the shell's own extension mechanism, registry entries naming the library beside the
// program; the helper path is that library.
void ActivateContextMenu() {
    // Quit is requested even when registration throws, and then the error goes on to the caller.
    try {
        RegisterContextMenuExtension(helperPath);
    } catch (...) {
        RequestQuit();
        throw;
    }
    RequestQuit();
}

void DeactivateContextMenu() {
    // If unregistering throws, quit is not requested.
    UnregisterContextMenuExtension();
    RequestQuit();
}

bool ContextMenuEntriesPresent() { return ContextMenuExtensionRegistered(); }

#else

void ActivateContextMenu() {
    // Checked before anything is removed, so a refused path leaves the earlier set in place.
    if (helperPath.find_first_of("\r\n") != std::string::npos)
        throw EFileError("A menu entry cannot call a program whose path holds a line break: " + helperPath, EINVAL);
    const TEntrySet set = CurrentEntries();
    // Removing first means that activating twice leaves one set.
    RemoveEverything();
    std::optional<EEntriesLeftOut> leftOut;
    for (const auto& manager : FileManagers()) {
        try {
            manager->Write(set);
        } catch (const EEntriesLeftOut& e) {
            leftOut = e;
        }
    }
    RequestQuit();
    // Thrown after every writer has run and quit was requested.
    if (leftOut) throw *leftOut;
}

void DeactivateContextMenu() {
    RemoveEverything();
    RequestQuit();
}

bool ContextMenuEntriesPresent() {
    // Stops at the first file manager that reports an entry.
    for (const auto& manager : FileManagers())
        if (manager->Present()) return true;
    return false;
}

#endif

// The switches run in the order given, so "/activate /deactivate" leaves no entries. A switch that
// throws stops the ones after it.
void CheckContextMenuSwitches(const std::vector<std::string>& arguments) {
#ifdef _WIN32
    SetContextMenuHelperPath(GetProgramFolder() + kContextMenuLibrary);
#else
    SetContextMenuHelperPath(GetProgramFolder() + "vantrel-context-menu");
#endif
    for (const auto& argument : arguments) {
        if (argument == "/activate")
            ActivateContextMenu();
        else if (argument == "/deactivate")
            DeactivateContextMenu();
    }
}

bool IsQuitRequested() { return quitRequested.load(); }

void RequestQuit() { quitRequested.store(true); }

void ClearQuitRequest() { quitRequested.store(false); }

}  // namespace vantrel
