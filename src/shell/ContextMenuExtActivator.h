#pragma once

#include <string>
#include <vector>

namespace vantrel {

// Puts Vantrel's entries (Encrypt, Decrypt, Shred, Hide) into the context menus of the
// desktop's file managers for the current user, or takes them out again. Every entry calls the
// program folder's "vantrel-context-menu" with its switch and the selected paths:
//   Nautilus  $XDG_DATA_HOME/nautilus/scripts/         executable scripts
//   Caja      $XDG_CONFIG_HOME/caja/scripts/            the same
//   Nemo      $XDG_DATA_HOME/nemo/actions/              .nemo_action files
//   Dolphin   $XDG_DATA_HOME/kio/servicemenus/          one executable service menu, local files only
//   Thunar    $XDG_CONFIG_HOME/Thunar/uca.xml           actions merged in, the user's kept
//   PCManFM, PCManFM-Qt, caja-actions
//             $XDG_DATA_HOME/file-manager/actions/      freedesktop file-manager actions
// With "CascadeContextMenu" on, the entries sit in a "Vantrel" submenu where the file manager
// has one (Nemo has none). Our files carry the line "X-Vantrel-Entry=true" (a comment in the
// scripts) and our Thunar actions a unique-id beginning with "vantrel-"; removal takes exactly
// those, whatever language or layout they were written in. Folders that activation had to
// create are recorded in the registry and removed again when they are empty.
// The entries outlive the program when it is removed without "/deactivate"; where the file
// manager can, each hides itself once the helper is gone (Dolphin by TryExec, Nemo by
// Dependencies, the PCManFM family by TryExec when PATH leads to the program); the scripts
// and Thunar's actions say so in a notification.
// Each file manager has its writer (shell/FileManagerEntries.h); this module runs them in turn.
// On Windows the shell has a mechanism of its own: the registry entries of
// shell/ContextMenuRegistration.h for the library "VANTREL_CONTEXT_MENU.dll" in the program
// folder, which then is the helper path; a registry write that fails raises ERegistryError.

// The program that the entries call: set by start-up to the program folder followed by
// "vantrel-context-menu".
void SetContextMenuHelperPath(std::string path);
std::string ContextMenuHelperPath();

// Writes the entries (removing any earlier set first, so that activating twice leaves one set),
// then asks the application to quit. A folder or file that cannot be written raises
// EFileError; a Thunar uca.xml that is not an action list is left untouched and reported the
// same way after the other file managers got their entries.
void ActivateContextMenu();
// Removes the entries; anything missing or not removable is passed over silently. Then asks
// the application to quit.
void DeactivateContextMenu();

// Whether any of our entries is in place for the current user: a marked file in one of the
// file managers' folders or one of our actions in Thunar's uca.xml. Reads only.
bool ContextMenuEntriesPresent();

// Start-up: the helper path becomes the program folder's "vantrel-context-menu"; then each
// argument in turn: "/activate" runs ActivateContextMenu, "/deactivate" DeactivateContextMenu
// (exact, case-sensitive, the program path not among the arguments).
void CheckContextMenuSwitches(const std::vector<std::string>& arguments);

// The quit request of the two switches; the main routine ends the event loop as soon as it
// runs when one is pending.
bool IsQuitRequested();
void RequestQuit();
void ClearQuitRequest();  // tests

}  // namespace vantrel
