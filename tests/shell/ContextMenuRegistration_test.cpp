/*
 * Checks that registering the context-menu shell extension writes the registry entries the shell
 * reads and that unregistering removes them. Expected lists those seven entries for a given
 * library path. The fixture first places another class id's entries under the same parent keys,
 * and ExpectOthersKept confirms they outlive our removal. Registering twice must leave the same
 * values, and unregistering when nothing is registered must change nothing. On Windows, the
 * start-up switches take the same path, with the library taken from the program's folder.
 */
#include "shell/ContextMenuRegistration.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "TestFolder.h"
#include "app/AppFolders.h"
#include "platform/Registry.h"
#include "shell/ContextMenuExtActivator.h"

namespace vantrel {
namespace {

constexpr const char* kClasses = "HKEY_CLASSES_ROOT";
constexpr const char* kMachine = "HKEY_LOCAL_MACHINE";
// This one key holds a value per approved class id, so removal has to delete our value alone and
// leave the key and its other values.
constexpr const char* kApproved = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";
const std::string kClsid = kContextMenuClassId;

// root, key, value name, data: the entries as the shell reads them.
using TEntry = std::tuple<std::string, std::string, std::string, std::string>;

// The library path and threading model are written twice, under the classes root and again under
// the machine's SOFTWARE\Classes; both handler keys, under "*" and "Folder", name our class id as
// their unnamed value.
std::vector<TEntry> Expected(const std::string& library) {
    return {
        {kClasses, "CLSID\\" + kClsid + "\\InprocServer32", "", library},
        {kClasses, "CLSID\\" + kClsid + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {kMachine, "SOFTWARE\\Classes\\CLSID\\" + kClsid + "\\InprocServer32", "", library},
        {kMachine, "SOFTWARE\\Classes\\CLSID\\" + kClsid + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {kMachine, kApproved, kClsid, "Vantrel Context Menu Shell Extension"},
        {kClasses, "*\\shellex\\ContextMenuHandlers\\VANTREL_CNTX_MENU", "", kClsid},
        {kClasses, "Folder\\shellex\\ContextMenuHandlers\\VANTREL_CNTX_MENU", "", kClsid},
    };
}

// An absent entry reads as nullopt, so the loops below can compare against the expected data after
// registering and against nullopt after unregistering.
std::optional<std::string> Read(const TEntry& e) {
    return ReadRegistryString(std::get<0>(e), std::get<1>(e), std::get<2>(e));
}

class ContextMenuRegistration : public ::testing::Test {
protected:
    // The other class id's entries are placed in each of the three parents our entries share: the
    // CLSID tree, the Approved key and the ContextMenuHandlers key.
    void SetUp() override {
        ResetAppFolders();
        // Entries of others beside ours, under the same parents: they must survive removal.
        WriteRegistryString(kClasses, "CLSID\\{00000000-0000-0000-0000-000000000001}\\InprocServer32", "", "o.dll");
        WriteRegistryString(kMachine, kApproved, "{00000000-0000-0000-0000-000000000001}", "Other");
        WriteRegistryString(kClasses, "*\\shellex\\ContextMenuHandlers\\Other", "",
                            "{00000000-0000-0000-0000-000000000001}");
    }
    // Everything is removed here rather than in the test, so a test that stops on a failed
    // expectation leaves no entry behind for the next one.
    void TearDown() override {
        DeleteRegistryKey(kClasses, "CLSID\\{00000000-0000-0000-0000-000000000001}");
        DeleteRegistryValue(kMachine, kApproved, "{00000000-0000-0000-0000-000000000001}");
        DeleteRegistryKey(kClasses, "*\\shellex\\ContextMenuHandlers\\Other");
        UnregisterContextMenuExtension();
        ResetAppFolders();
    }
    void ExpectOthersKept() {
        EXPECT_EQ(ReadRegistryString(kClasses, "CLSID\\{00000000-0000-0000-0000-000000000001}\\InprocServer32", ""),
                  "o.dll");
        EXPECT_EQ(ReadRegistryString(kMachine, kApproved, "{00000000-0000-0000-0000-000000000001}"), "Other");
        EXPECT_EQ(ReadRegistryString(kClasses, "*\\shellex\\ContextMenuHandlers\\Other", ""),
                  "{00000000-0000-0000-0000-000000000001}");
    }
    test::TestFolder dir;
};

// Unregistering first, with nothing present, must neither throw nor touch the other entries.
TEST_F(ContextMenuRegistration, EveryEntryIsWrittenAndRemovedAgain) {
    const std::string library = "C:\\Программы\\Vantrel\\VANTREL_CONTEXT_MENU.dll";
    EXPECT_FALSE(ContextMenuExtensionRegistered());
    UnregisterContextMenuExtension();  // nothing registered: nothing changes, nothing fails
    ExpectOthersKept();

    RegisterContextMenuExtension(library);
    RegisterContextMenuExtension(library);  // again: the same values
    for (const TEntry& e : Expected(library)) EXPECT_EQ(Read(e), std::get<3>(e)) << std::get<1>(e);
    EXPECT_TRUE(ContextMenuExtensionRegistered());

    UnregisterContextMenuExtension();
    for (const TEntry& e : Expected(library)) EXPECT_EQ(Read(e), std::nullopt) << std::get<1>(e);
    EXPECT_FALSE(ContextMenuExtensionRegistered());
    ExpectOthersKept();
}

#ifdef _WIN32

// The switches on Windows register the library beside the program.
TEST_F(ContextMenuRegistration, TheSwitchesRegisterTheLibraryBesideTheProgram) {
    // The quit request outlives each call, so it is cleared first for the checks below to see only
    // this call's effect.
    ClearQuitRequest();
    // Matching is exact: "/ACTIVATE" in capitals and "/encrypt" are no switches, so no quit is
    // asked and no entry is written.
    CheckContextMenuSwitches({"/ACTIVATE", "/encrypt"});
    EXPECT_FALSE(IsQuitRequested());
    EXPECT_FALSE(ContextMenuEntriesPresent());

    // "-debug" is passed over; "/activate" registers the library found beside the program and asks
    // to quit.
    CheckContextMenuSwitches({"-debug", "/activate"});
    EXPECT_TRUE(IsQuitRequested());
    EXPECT_EQ(ContextMenuHelperPath(), GetProgramFolder() + "VANTREL_CONTEXT_MENU.dll");
    for (const TEntry& e : Expected(ContextMenuHelperPath())) EXPECT_EQ(Read(e), std::get<3>(e)) << std::get<1>(e);
    EXPECT_TRUE(ContextMenuEntriesPresent());

    // The switches run in the order given, so activating and then deactivating leaves no entries.
    CheckContextMenuSwitches({"/activate", "/deactivate"});
    EXPECT_FALSE(ContextMenuEntriesPresent());
    ExpectOthersKept();
    ClearQuitRequest();
}

#endif

}  // namespace
}  // namespace vantrel
