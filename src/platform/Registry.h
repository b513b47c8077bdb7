#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vantrel {

// Raised when a value cannot be written: on Windows "Failed to set data for '<value name>'", on
// POSIX the stand-in file's error, which names the file.
class ERegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The registry: on Windows the real one, on POSIX a stand-in kept in one INI file: a section per key
// ("[HKEY_CURRENT_USER\Software\Halcorne\Vantrel]"), a line per value, strings as written and 32-bit numbers as
// "dword:0000000c", the unnamed value as "@", as exported registry files show them. Key paths and value names compare
// without regard to case. A missing file, key or value reads as absent; a write creates what
// it needs and replaces the file atomically.
//
// Where the stand-in's file lies: set by SetRegistryFile (the data folder's "registry.ini"); an
// empty name means the default, the roaming settings root + "Vantrel/registry.ini". The real
// registry has no file: on Windows the name is kept and never used.
void SetRegistryFile(const std::string& file);
std::string RegistryFile();

// Serves HKEY_CURRENT_USER, HKEY_CLASSES_ROOT and HKEY_LOCAL_MACHINE, for the whole process, from
// the keys "HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT" and "HKEY_LOCAL_MACHINE" below
// HKEY_CURRENT_USER\<key>, so tests never touch the user's own registry; an empty key serves
// them from the registry itself again. On POSIX the stand-in file already follows the data
// folder, and this does nothing.
void RedirectRegistryRoots(std::string_view key);

// root: "HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT" or "HKEY_LOCAL_MACHINE"; key:
// "Software\Halcorne\Vantrel" (separators at either end are ignored); an empty value name is
// the key's unnamed (default) value. A key that cannot be opened reads as absent; a write
// opens the key, creating it and its parents as needed.
std::optional<std::string> ReadRegistryString(std::string_view root, std::string_view key, std::string_view name);
std::optional<std::uint32_t> ReadRegistryDword(std::string_view root, std::string_view key, std::string_view name);
void WriteRegistryString(std::string_view root, std::string_view key, std::string_view name,
                         std::string_view value);  // throws ERegistryError
void WriteRegistryDword(std::string_view root, std::string_view key, std::string_view name,
                        std::uint32_t value);  // throws ERegistryError
// Both return whether there was something to delete; they throw ERegistryError when the
// deletion was refused (on POSIX: the file cannot be rewritten). Neither creates a key.
bool DeleteRegistryValue(std::string_view root, std::string_view key, std::string_view name);
bool DeleteRegistryKey(std::string_view root, std::string_view key);  // with all its subkeys

}  // namespace vantrel
