/*
 * Writes, removes and checks the registry entries that make the Windows shell load the extension
 * library. There are seven values: the server's path and threading model, under CLSID in
 * HKEY_CLASSES_ROOT and again in HKEY_LOCAL_MACHINE's classes; the approval; and the handler keys
 * for "*" and "Folder". Removal deletes five keys or values, each in its own guard. The check is
 * true as soon as any of five values reads back.
 */
#include "shell/ContextMenuRegistration.h"

#include <exception>

#include "platform/Registry.h"

namespace vantrel {

namespace {

constexpr const char* kClassesRoot = "HKEY_CLASSES_ROOT";
constexpr const char* kMachineRoot = "HKEY_LOCAL_MACHINE";
constexpr const char* kMachineClasses = "SOFTWARE\\Classes\\CLSID";
constexpr const char* kApproved = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";
constexpr const char* kAllFilesHandlers = "*\\shellex\\ContextMenuHandlers";
constexpr const char* kFolderHandlers = "Folder\\shellex\\ContextMenuHandlers";
constexpr const char* kHandlerName = "VANTREL_CNTX_MENU";
constexpr const char* kApprovalText = "Vantrel Context Menu Shell Extension";

// Joins with one backslash: Below("CLSID", "{id}\\InprocServer32") gives
// "CLSID\\{id}\\InprocServer32".
std::string Below(const std::string& parent, const std::string& name) { return parent + "\\" + name; }

}  // namespace

void RegisterContextMenuExtension(const std::string& libraryPath) {
    const std::string server = Below(kContextMenuClassId, "InprocServer32");
    // The empty value name is the key's default value, which holds the library path.
    WriteRegistryString(kClassesRoot, Below("CLSID", server), "", libraryPath);
    WriteRegistryString(kClassesRoot, Below("CLSID", server), "ThreadingModel", "Apartment");
    WriteRegistryString(kMachineRoot, Below(kMachineClasses, server), "", libraryPath);
    WriteRegistryString(kMachineRoot, Below(kMachineClasses, server), "ThreadingModel", "Apartment");
    // The value is named by the class identifier itself and sits directly in the Approved key.
    WriteRegistryString(kMachineRoot, kApproved, kContextMenuClassId, kApprovalText);
    // The handler key's default value names the class identifier, linking the menu handler to the
    // server registered above.
    WriteRegistryString(kClassesRoot, Below(kAllFilesHandlers, kHandlerName), "", kContextMenuClassId);
    WriteRegistryString(kClassesRoot, Below(kFolderHandlers, kHandlerName), "", kContextMenuClassId);
}

void UnregisterContextMenuExtension() {
    // Each step on its own: one that fails does not keep the others from running.
    const auto step = [](auto remove) {
        try {
            remove();
        } catch (const std::exception&) {
        }
    };
    // Deleting the class-identifier key takes its InprocServer32 subkey and both of its values
    // with it.
    step([] { DeleteRegistryKey(kClassesRoot, Below("CLSID", kContextMenuClassId)); });
    step([] { DeleteRegistryKey(kMachineRoot, Below(kMachineClasses, kContextMenuClassId)); });
    // Only this one value goes; the shared Approved key stays.
    step([] { DeleteRegistryValue(kMachineRoot, kApproved, kContextMenuClassId); });
    step([] { DeleteRegistryKey(kClassesRoot, Below(kAllFilesHandlers, kHandlerName)); });
    step([] { DeleteRegistryKey(kClassesRoot, Below(kFolderHandlers, kHandlerName)); });
}

bool ContextMenuExtensionRegistered() {
    const std::string server = Below(kContextMenuClassId, "InprocServer32");
    // Stops at the first entry found; ThreadingModel is never read, only the default values and
    // the approval.
    return ReadRegistryString(kClassesRoot, Below("CLSID", server), "") ||
           ReadRegistryString(kMachineRoot, Below(kMachineClasses, server), "") ||
           ReadRegistryString(kMachineRoot, kApproved, kContextMenuClassId) ||
           ReadRegistryString(kClassesRoot, Below(kAllFilesHandlers, kHandlerName), "") ||
           ReadRegistryString(kClassesRoot, Below(kFolderHandlers, kHandlerName), "");
}

}  // namespace vantrel
