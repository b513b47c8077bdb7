#pragma once

#include <string>

namespace vantrel {

// The registration of the context-menu extension library with the Windows shell: an
// in-process server with the "Apartment" threading model under one class identifier, an
// approved shell extension, and a context-menu handler for all files and for folders. Only
// registry entries are written; the library itself is never loaded.

// The class identifier the extension library answers to.
constexpr const char* kContextMenuClassId = "{5B7854BB-E5D8-44D6-9A65-188A8D235CB0}";
// The library's file name in the program folder.
constexpr const char* kContextMenuLibrary = "VANTREL_CONTEXT_MENU.dll";

// Writes the entries in their fixed order, the library at libraryPath. The first value that
// cannot be written raises ERegistryError ("Failed to set data for '<value name>'") and ends
// the registration there: what was written stays, nothing after it is written.
void RegisterContextMenuExtension(const std::string& libraryPath);

// Removes exactly those entries (the keys they hang under stay); anything missing or not
// removable is passed over.
void UnregisterContextMenuExtension();

// Whether any of the entries is in place. Reads only.
bool ContextMenuExtensionRegistered();

}  // namespace vantrel
