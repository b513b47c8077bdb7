// The Explorer extension VANTREL_CONTEXT_MENU.dll as Explorer uses it, run under Wine: registered
// by the program's "/activate", created through COM with the class identifier read back from
// the registry, handed a selection and invoked. "AppPath" names a folder holding a stand-in for
// the program (HandOverStandIn.cpp), which takes the list as the program does and records it.
//   ContextMenuExtension_test.exe [--program=PATH\vantrel.exe] [GoogleTest options]
// Without --program the registration runs in this process, through the same code.
#include <windows.h>

#include <gtest/gtest.h>
#include <shellapi.h>
#include <shlobj.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "TestFolder.h"
#include "app/CmdLineActivate.h"
#include "base/WideText.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "shell/ContextMenuExtActivator.h"
#include "shell/ContextMenuHandOver.h"
#include "shell/ContextMenuRegistration.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;

std::string programOption;  // --program: the real vantrel.exe does the registration

std::wstring Wide(const std::string& utf8) {
    std::u16string text;
    Utf16FromUtf8(utf8, text);
    return std::wstring(text.begin(), text.end());
}

std::string Utf8(const std::wstring& wide) {
    return Utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

// "/activate" or "/deactivate", by the program when one was named, else in this process.
void RunSwitch(const std::string& option) {
    if (programOption.empty()) {
        CheckContextMenuSwitches({option});
        return;
    }
    std::wstring line = L"\"" + Wide(programOption) + L"\" " + Wide(option);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(
        ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        << programOption;
    EXPECT_EQ(::WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0) << option;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
}

constexpr const char* kHandlerKey = "*\\shellex\\ContextMenuHandlers\\VANTREL_CNTX_MENU";

// A data object that serves its names as CF_HDROP and nothing else, as a shell view does.
class TDropData final : public IDataObject {
public:
    explicit TDropData(std::vector<std::string> names) : names_(std::move(names)) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
            *object = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
    STDMETHODIMP_(ULONG) Release() override { return --references_; }  // lives on the test's stack

    STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
        std::wstring list;
        for (const auto& name : names_) list += Wide(name) + L'\0';
        list += L'\0';
        const SIZE_T size = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
        const HGLOBAL memory = ::GlobalAlloc(GHND, size);
        if (!memory) return E_OUTOFMEMORY;
        auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
        drop->pFiles = sizeof(DROPFILES);
        drop->fWide = TRUE;
        std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.data(), list.size() * sizeof(wchar_t));
        ::GlobalUnlock(memory);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = memory;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    STDMETHODIMP QueryGetData(FORMATETC* format) override {
        return format && format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
    }
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        if (out) out->ptd = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    std::vector<std::string> names_;
    ULONG references_ = 1;
};

// What a run of the stand-in recorded.
struct TRun {
    std::vector<std::string> arguments, paths;
    std::string lock, listBytes, error;
};

// One reference, released at the end of the scope.
template <typename T>
struct TReleased {
    T* p = nullptr;
    TReleased() = default;
    TReleased(TReleased&& other) noexcept : p(std::exchange(other.p, nullptr)) {}
    TReleased(const TReleased&) = delete;
    TReleased& operator=(const TReleased&) = delete;
    ~TReleased() {
        if (p) p->Release();
    }
    T* operator->() const { return p; }
};

class ContextMenuExtension : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        RunSwitch("/activate");
    }

    void SetUp() override {
        app = dir.Path() + "app\\";
        ASSERT_TRUE(CreateFolderWithParents(app));
        std::filesystem::copy_file(test::U8Path(ExecutableFolder() + "handover_standin.exe"),
                                   test::U8Path(app + "vantrel.exe"));
        // After the registration: the real program rewrites "AppPath" at every start.
        WriteRegistryString("HKEY_CURRENT_USER", "Software\\Halcorne\\Vantrel", "AppPath", app);
        ::SetEnvironmentVariableW(L"VANTREL_STANDIN_DELAY_MS", nullptr);
    }

    void TearDown() override {
        // With its objects released and its hand-overs over, the library may go; and the next
        // case's hand-over never meets one of this case.
        EXPECT_TRUE(WaitUntilUnloadable());
        DeleteRegistryValue("HKEY_CURRENT_USER", "Software\\Halcorne\\Vantrel", "AppPath");
    }

    // Created as Explorer does: through COM, under the class identifier the handler key names.
    TReleased<IContextMenu> MenuFor(const std::vector<std::string>& names) {
        const auto id = ReadRegistryString("HKEY_CLASSES_ROOT", kHandlerKey, "");
        TReleased<IContextMenu> menu;
        EXPECT_TRUE(id) << "no handler registered";
        if (!id) return menu;
        CLSID clsid;
        EXPECT_EQ(::CLSIDFromString(Wide(*id).c_str(), &clsid), S_OK) << *id;
        TReleased<IShellExtInit> init;
        EXPECT_EQ(::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IShellExtInit,
                                     reinterpret_cast<void**>(&init.p)),
                  S_OK);
        if (!init.p) return menu;
        TDropData data(names);
        EXPECT_EQ(init->Initialize(nullptr, &data, nullptr), S_OK);
        EXPECT_EQ(init->QueryInterface(IID_IContextMenu, reinterpret_cast<void**>(&menu.p)), S_OK);
        return menu;
    }

    static void Invoke(IContextMenu* menu, UINT offset, DWORD mask = 0) {
        CMINVOKECOMMANDINFO info{};
        info.cbSize = sizeof info;
        info.fMask = mask;
        info.lpVerb = MAKEINTRESOURCEA(offset);
        info.nShow = SW_SHOWNORMAL;
        ASSERT_EQ(menu->InvokeCommand(&info), S_OK);
    }

    // The items' texts, a submenu's as "Name>Item|Item".
    static std::vector<std::string> MenuTexts(HMENU menu, UINT firstId) {
        std::vector<std::string> texts;
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
            wchar_t text[128] = {};
            ::GetMenuStringW(menu, UINT(i), text, 128, MF_BYPOSITION);
            std::string entry = Utf8(text);
            if (const HMENU sub = ::GetSubMenu(menu, i)) {
                entry += ">";
                for (const auto& inner : MenuTexts(sub, firstId)) entry += inner + "|";
            } else {
                entry += "#" + std::to_string(::GetMenuItemID(menu, i) - firstId);
            }
            texts.push_back(entry);
        }
        return texts;
    }

    // The stand-in's runs, once `count` have been recorded (at most 30 s).
    std::vector<TRun> Runs(std::size_t count) {
        const auto until = std::chrono::steady_clock::now() + 30s;
        std::vector<TRun> runs;
        for (;;) {
            runs.clear();
            std::error_code ec;
            for (const auto& entry : std::filesystem::directory_iterator(test::U8Path(app + "runs"), ec)) {
                if (entry.path().extension() != ".txt") continue;
                TRun run;
                std::istringstream lines(dir.Read(test::U8Text(entry.path())));
                for (std::string line; std::getline(lines, line);) {
                    if (line.starts_with("arg ")) run.arguments.push_back(line.substr(4));
                    if (line.starts_with("path ")) run.paths.push_back(line.substr(5));
                    if (line.starts_with("lock ")) run.lock = line.substr(5);
                    if (line.starts_with("error ")) run.error = line.substr(6);
                }
                auto list = entry.path();
                run.listBytes = dir.Read(test::U8Text(list.replace_extension(".list")));
                runs.push_back(std::move(run));
            }
            if (runs.size() >= count || std::chrono::steady_clock::now() >= until) return runs;
            std::this_thread::sleep_for(20ms);
        }
    }

    // DllCanUnloadNow says S_OK once no object and no hand-over of the library is alive.
    static HRESULT CanUnloadNow() {
        const HMODULE module = ::GetModuleHandleW(L"VANTREL_CONTEXT_MENU.dll");
        if (!module) return S_OK;
        const auto ask =
            reinterpret_cast<HRESULT(WINAPI*)()>(reinterpret_cast<void*>(::GetProcAddress(module, "DllCanUnloadNow")));
        return ask ? ask() : E_FAIL;
    }
    static bool WaitUntilUnloadable() {
        const auto until = std::chrono::steady_clock::now() + 30s;
        while (CanUnloadNow() != S_OK) {
            if (std::chrono::steady_clock::now() >= until) return false;
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }

    // The message box that a refusal shows, its text once it is there (at most 30 s); closed.
    static std::string TakeMessageBox() {
        const auto until = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < until) {
            if (const HWND box = ::FindWindowW(L"#32770", L"Vantrel")) {
                wchar_t text[1024] = {};
                ::GetDlgItemTextW(box, 0xFFFF, text, 1024);  // a message box's text control
                ::PostMessageW(box, WM_COMMAND, IDOK, 0);
                return Utf8(text);
            }
            std::this_thread::sleep_for(20ms);
        }
        return "(no message box)";
    }

    test::TestFolder dir;
    std::string app;
};

// Two files with Cyrillic and German names and a folder: the items, plain and in a submenu,
// and Encrypt's hand-over as the program receives it.
TEST_F(ContextMenuExtension, HandsTheSelectionOverWithTheChosenSwitch) {
    const std::vector<std::string> names = {dir.Write("\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82.txt", "a"),
                                            dir.Write("Gr\xC3\xB6\xC3\x9F"
                                                      "e.txt",
                                                      "b"),
                                            dir.Path() + "Ordner"};
    ASSERT_TRUE(CreateFolderWithParents(names[2]));
    auto menu = MenuFor(names);
    ASSERT_TRUE(menu.p);

    const HMENU plain = ::CreatePopupMenu();
    EXPECT_EQ(menu->QueryContextMenu(plain, 0, 100, 200, CMF_NORMAL), MAKE_HRESULT(SEVERITY_SUCCESS, 0, 4));
    EXPECT_EQ(MenuTexts(plain, 100), (std::vector<std::string>{"Encrypt#0", "Decrypt#1", "Shred#2", "Hide#3"}));
    ::DestroyMenu(plain);

    wchar_t text[128] = {};
    EXPECT_EQ(menu->GetCommandString(3, GCS_HELPTEXTW, nullptr, reinterpret_cast<CHAR*>(text), 128), S_OK);
    EXPECT_EQ(Utf8(text), "Hide files, folders or drives from Explorer");
    EXPECT_EQ(menu->GetCommandString(2, GCS_VERBW, nullptr, reinterpret_cast<CHAR*>(text), 128), S_OK);
    EXPECT_EQ(Utf8(text), "shred");

    // The program's language, from a file beside it; what the file leaves out stays English.
    dir.Write("app\\Deutsch.lng",
              "\xEF\xBB\xBFLANGID=1031\n\n[$Constants]\nEncrypt=Verschl\xC3\xBCsseln\nShred=Schreddern\n");
    dir.Write("Vantrel\\options.ini", "[Options]\r\nCascadeContextMenu=1\r\nLanguageID=1031\r\n");
    const HMENU cascaded = ::CreatePopupMenu();
    EXPECT_EQ(menu->QueryContextMenu(cascaded, 0, 100, 200, CMF_NORMAL), MAKE_HRESULT(SEVERITY_SUCCESS, 0, 4));
    EXPECT_EQ(MenuTexts(cascaded, 100),
              (std::vector<std::string>{"Vantrel>Verschl\xC3\xBCsseln#0|Decrypt#1|Schreddern#2|Hide#3|"}));
    ::DestroyMenu(cascaded);

    Invoke(menu.p, 0);
    const auto runs = Runs(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].arguments, std::vector<std::string>{"/encrypt"});
    EXPECT_EQ(runs[0].lock, "held");
    EXPECT_EQ(runs[0].listBytes, HandOverListText(names));
    EXPECT_EQ(runs[0].paths, names) << runs[0].error;
    EXPECT_FALSE(FileExists(dir.DataFolder() + "todo"));
    EXPECT_EQ(CanUnloadNow(), S_FALSE);  // the object is alive
}

// A name the list cannot carry refuses the whole selection, in a message box unless the caller
// can show none; nothing is written and nothing started.
TEST_F(ContextMenuExtension, ANameWithALineBreakIsRefusedInAMessageBox) {
    dir.Write("Vantrel\\todo", "old");
    const std::vector<std::string> names = {dir.Path() + "a.txt", dir.Path() + "evil\r\n" + dir.Path() + "a.txt"};
    {
        auto menu = MenuFor(names);
        ASSERT_TRUE(menu.p);
        Invoke(menu.p, 2, CMIC_MASK_FLAG_NO_UI);
    }
    EXPECT_TRUE(WaitUntilUnloadable());
    EXPECT_FALSE(::FindWindowW(L"#32770", L"Vantrel"));
    {
        auto menu = MenuFor(names);
        ASSERT_TRUE(menu.p);
        Invoke(menu.p, 2);
    }
    EXPECT_EQ(CanUnloadNow(), S_FALSE);  // the hand-over's thread shows the box
    EXPECT_NE(TakeMessageBox().find("line break"), std::string::npos);
    EXPECT_TRUE(WaitUntilUnloadable());
    EXPECT_TRUE(Runs(0).empty());
    EXPECT_EQ(dir.Read(dir.DataFolder() + "todo"), "old");
}

// Two choices in quick succession, each program slow to take its list: neither may read the
// other's, and Explorer waits for neither.
TEST_F(ContextMenuExtension, TwoHandOversDoNotMix) {
    ::SetEnvironmentVariableW(L"VANTREL_STANDIN_DELAY_MS", L"1000");
    const std::string a = dir.Write("a.txt", "a"), b = dir.Write("b.txt", "b");
    auto first = MenuFor({a});
    auto second = MenuFor({b});
    ASSERT_TRUE(first.p && second.p);
    const auto before = std::chrono::steady_clock::now();
    Invoke(first.p, 2);
    Invoke(second.p, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 500ms);
    std::map<std::string, std::vector<std::string>> read;
    for (const auto& run : Runs(2)) read[run.arguments.at(0)] = run.paths;
    EXPECT_EQ(read, (std::map<std::string, std::vector<std::string>>{{"/shred", {a}}, {"/encrypt", {b}}}));
}

// Last: "/deactivate" leaves none of the registration's keys and values behind.
TEST_F(ContextMenuExtension, ZDeactivateRemovesTheRegistration) {
    RunSwitch("/deactivate");
    const std::string id = kContextMenuClassId;
    for (const auto& [root, key] : std::vector<std::pair<HKEY, std::string>>{
             {HKEY_CLASSES_ROOT, "CLSID\\" + id},
             {HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\CLSID\\" + id},
             {HKEY_CLASSES_ROOT, kHandlerKey},
             {HKEY_CLASSES_ROOT, "Folder\\shellex\\ContextMenuHandlers\\VANTREL_CNTX_MENU"}}) {
        HKEY opened = nullptr;
        EXPECT_NE(::RegOpenKeyExW(root, Wide(key).c_str(), 0, KEY_READ, &opened), ERROR_SUCCESS) << key;
        if (opened) ::RegCloseKey(opened);
    }
    EXPECT_FALSE(ReadRegistryString("HKEY_LOCAL_MACHINE",
                                    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved", id));
    CLSID clsid;
    ASSERT_EQ(::CLSIDFromString(Wide(id).c_str(), &clsid), S_OK);
    IUnknown* object = nullptr;
    EXPECT_EQ(::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object)),
              REGDB_E_CLASSNOTREG);
    if (object) object->Release();
}

}  // namespace
}  // namespace vantrel

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.starts_with("--program=")) vantrel::programOption = argument.substr(10);
    }
    return RUN_ALL_TESTS();
}
