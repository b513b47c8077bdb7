// VANTREL_CONTEXT_MENU.dll: Explorer's context-menu extension. An in-process COM server for the
// class identifier that "/activate" registers; Explorer creates one object per context menu,
// hands it the selection (IShellExtInit), lets it add its items and, when one is chosen, invokes
// it (IContextMenu). The choice goes to the program through the same hand-over as the file
// managers' helper uses on the other systems: the list file "todo", then the program named by
// "AppPath" with one switch.
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <array>
#include <atomic>
#include <cwchar>
#include <exception>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "app/OptionsUnit.h"
#include "base/WideText.h"
#include "i18n/LanguageManager.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "shell/ContextMenuHandOver.h"
#include "shell/ContextMenuRegistration.h"
#include "shell/FileManagerEntries.h"

namespace vantrel {
namespace {

HMODULE thisModule = nullptr;
// What keeps the library loaded: live objects, LockServer calls, hand-overs still running.
std::atomic<long> liveObjects{0}, serverLocks{0}, runningHandOvers{0};

// The file managers' entries are the menu's items: an entry's id is its verb.
constexpr std::size_t kItemCount = std::size(kItems);

std::wstring Wide(std::string_view utf8) {
    std::u16string text;
    Utf16FromUtf8(utf8, text);
    return std::wstring(text.begin(), text.end());
}

std::string Utf8(const wchar_t* wide) {
    return Utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(wide), std::wcslen(wide)));
}

// The item's caption and hint in the language the program was set to; English when the
// language files cannot be read. Explorer may ask from several windows' threads at once, and
// the language manager is one for the process.
std::mutex languageMutex;

std::array<std::pair<std::wstring, std::wstring>, kItemCount> Texts() {
    std::lock_guard guard(languageMutex);
    TLanguageManager& languages = LanguageManager();
    try {
        if (const auto folder = ReadRegistryString("HKEY_CURRENT_USER", "Software\\Halcorne\\Vantrel", "AppPath");
            folder && !folder->empty())
            languages.ScanLanguageFiles(WithTrailingSeparator(*folder), "*.lng", false);
        languages.SetLanguage(LanguageSetting());
    } catch (const std::exception&) {
        try {
            languages.SetLanguage(TLanguageManager::DefaultLanguageID);
        } catch (const std::exception&) {
        }
    }
    std::array<std::pair<std::wstring, std::wstring>, kItemCount> texts;
    for (std::size_t i = 0; i < kItemCount; ++i) {
        try {
            texts[i] = {Wide(languages.Constant(kItems[i].CaptionConstant)),
                        Wide(languages.Constant(kItems[i].HintConstant))};
        } catch (const std::exception&) {
            texts[i] = {Wide(kItems[i].CaptionConstant), L""};
        }
    }
    return texts;
}

// One chosen item, carried out on a thread of its own so that Explorer's window never waits
// for the program. The thread holds a reference to the library and gives it back as its last
// act, so the library's code is there until the thread has left it.
struct THandOverJob {
    std::string Switch;
    std::vector<std::string> Items;
    bool MayShowBox;  // false when the caller said it can show nothing (CMIC_MASK_FLAG_NO_UI)
};

void ShowRefusal(const THandOverJob& job, const std::string& text) {
    if (job.MayShowBox)
        ::MessageBoxW(nullptr, Wide(text).c_str(), L"Vantrel", MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
}

DWORD WINAPI RunHandOver(void* parameter) {
    std::unique_ptr<THandOverJob> job(static_cast<THandOverJob*>(parameter));
    try {
        const auto paths = HandOverPaths(job->Items, false, "");
        if (!paths.empty()) HandOverSelection(job->Switch, paths);
    } catch (const std::exception& e) {
        ShowRefusal(*job, e.what());
    } catch (...) {
        // Nothing may leave the thread: it would end Explorer.
        ShowRefusal(*job, "Nothing was handed to Vantrel: an unexpected error occurred");
    }
    job.reset();
    --runningHandOvers;
    ::FreeLibraryAndExitThread(thisModule, 0);
}

bool StartHandOver(std::string operation, std::vector<std::string> items, bool showRefusal) {
    HMODULE held = nullptr;
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&RunHandOver), &held))
        return false;
    auto job = std::make_unique<THandOverJob>(THandOverJob{std::move(operation), std::move(items), showRefusal});
    ++runningHandOvers;
    const HANDLE thread = ::CreateThread(nullptr, 0, RunHandOver, job.get(), 0, nullptr);
    if (!thread) {
        --runningHandOvers;
        ::FreeLibrary(held);
        return false;
    }
    job.release();
    ::CloseHandle(thread);
    return true;
}

// What every object of the library shares: its reference count, and its place among the live
// objects that keep the library loaded.
template <class... Interfaces>
class TComObject : public Interfaces... {
public:
    TComObject() { ++liveObjects; }
    TComObject(const TComObject&) = delete;
    TComObject& operator=(const TComObject&) = delete;

    STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~TComObject() { --liveObjects; }

private:
    std::atomic<ULONG> references_{1};
};

class TContextMenu final : public TComObject<IShellExtInit, IContextMenu> {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IShellExtInit))
            *object = static_cast<IShellExtInit*>(this);
        else if (IsEqualIID(riid, IID_IContextMenu))
            *object = static_cast<IContextMenu*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }

    // The selection: the names of the data object's CF_HDROP, as full paths.
    STDMETHODIMP Initialize(PCIDLIST_ABSOLUTE, IDataObject* data, HKEY) override {
        if (!data) return E_INVALIDARG;
        FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium{};
        if (FAILED(data->GetData(&format, &medium))) return E_INVALIDARG;
        HRESULT result = E_INVALIDARG;
        if (const auto drop = static_cast<HDROP>(::GlobalLock(medium.hGlobal))) {
            try {
                std::vector<std::string> items;
                const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
                for (UINT i = 0; i < count; ++i) {
                    std::wstring name(::DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
                    const UINT length = ::DragQueryFileW(drop, i, name.data(), UINT(name.size()));
                    name.resize(length);
                    if (!name.empty()) items.push_back(Utf8(name.c_str()));
                }
                items_ = std::move(items);
                result = items_.empty() ? E_INVALIDARG : S_OK;
            } catch (const std::bad_alloc&) {
                result = E_OUTOFMEMORY;
            }
            ::GlobalUnlock(medium.hGlobal);
        }
        ::ReleaseStgMedium(&medium);
        return result;
    }

    // The four items, in a "Vantrel" submenu when the user asked for one.
    STDMETHODIMP QueryContextMenu(HMENU menu, UINT index, UINT firstId, UINT lastId, UINT flags) override {
        if ((flags & CMF_DEFAULTONLY) || items_.empty() || lastId < firstId + kItemCount - 1)
            return MAKE_HRESULT(SEVERITY_SUCCESS, FACILITY_NULL, 0);
        try {
            const auto texts = Texts();
            const bool cascade = TOptions("").ReadBool("CascadeContextMenu", false);
            HMENU target = menu;
            if (cascade && !(target = ::CreatePopupMenu())) return HRESULT_FROM_WIN32(::GetLastError());
            for (std::size_t i = 0; i < kItemCount; ++i) {
                const UINT id = firstId + UINT(i);
                const BOOL added = cascade ? ::AppendMenuW(target, MF_STRING, id, texts[i].first.c_str())
                                           : ::InsertMenuW(menu, index + UINT(i), MF_BYPOSITION | MF_STRING, id,
                                                           texts[i].first.c_str());
                if (!added) {
                    if (cascade) ::DestroyMenu(target);
                    return HRESULT_FROM_WIN32(::GetLastError());
                }
            }
            if (cascade && !::InsertMenuW(menu, index, MF_BYPOSITION | MF_POPUP | MF_STRING,
                                          reinterpret_cast<UINT_PTR>(target), L"Vantrel")) {
                ::DestroyMenu(target);
                return HRESULT_FROM_WIN32(::GetLastError());
            }
        } catch (const std::exception&) {
            return E_FAIL;
        }
        return MAKE_HRESULT(SEVERITY_SUCCESS, FACILITY_NULL, kItemCount);
    }

    // Returns at once: the hand-over waits for the program, and Explorer must not.
    STDMETHODIMP InvokeCommand(CMINVOKECOMMANDINFO* info) override {
        if (!info) return E_INVALIDARG;
        const int item = ItemOfVerb(info);
        if (item < 0) return E_FAIL;
        try {
            return StartHandOver(std::string(kItems[std::size_t(item)].Switch), items_,
                                 !(info->fMask & CMIC_MASK_FLAG_NO_UI))
                       ? S_OK
                       : E_FAIL;
        } catch (const std::exception&) {
            return E_OUTOFMEMORY;
        }
    }

    STDMETHODIMP GetCommandString(UINT_PTR id, UINT type, UINT*, CHAR* name, UINT size) override {
        if (id >= kItemCount) return E_INVALIDARG;
        const TItem& item = kItems[id];
        std::wstring text;
        switch (type) {
            case GCS_VALIDATEA:
            case GCS_VALIDATEW: return S_OK;
            case GCS_VERBA:
            case GCS_VERBW: text = Wide(item.Id); break;
            case GCS_HELPTEXTA:
            case GCS_HELPTEXTW: try { text = Texts()[id].second;
                } catch (const std::exception&) {
                    return E_FAIL;
                }
                break;
            default: return E_INVALIDARG;
        }
        if (!name || size == 0) return E_INVALIDARG;
        if (type & GCS_UNICODE) {
            ::lstrcpynW(reinterpret_cast<wchar_t*>(name), text.c_str(), int(size));
        } else if (::WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, name, int(size), nullptr, nullptr) == 0) {
            name[size - 1] = '\0';
        }
        return S_OK;
    }

private:
    // The item an invocation names: its offset, or its verb (ANSI or, from a caller that says
    // so, Unicode). -1 for anything else.
    static int ItemOfVerb(const CMINVOKECOMMANDINFO* info) {
        const auto* extended = reinterpret_cast<const CMINVOKECOMMANDINFOEX*>(info);
        const bool unicode = info->cbSize >= sizeof(CMINVOKECOMMANDINFOEX) && (info->fMask & CMIC_MASK_UNICODE);
        std::string verb;
        if (unicode && !IS_INTRESOURCE(extended->lpVerbW)) {
            verb = Utf8(extended->lpVerbW);
        } else if (!IS_INTRESOURCE(info->lpVerb)) {
            verb = info->lpVerb;
        } else {
            const UINT offset = LOWORD(reinterpret_cast<UINT_PTR>(info->lpVerb));
            return offset < kItemCount ? int(offset) : -1;
        }
        for (std::size_t i = 0; i < kItemCount; ++i)
            if (verb == kItems[i].Id) return int(i);
        return -1;
    }

    std::vector<std::string> items_;
};

class TClassFactory final : public TComObject<IClassFactory> {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IClassFactory)) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        auto* menu = new (std::nothrow) TContextMenu;
        if (!menu) return E_OUTOFMEMORY;
        const HRESULT result = menu->QueryInterface(riid, object);
        menu->Release();
        return result;
    }
    STDMETHODIMP LockServer(BOOL lock) override {
        if (lock)
            ++serverLocks;
        else
            --serverLocks;
        return S_OK;
    }
};

}  // namespace
}  // namespace vantrel

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*) {
    if (reason == DLL_PROCESS_ATTACH) vantrel::thisModule = instance;
    return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    CLSID ours;
    if (FAILED(::CLSIDFromString(vantrel::Wide(vantrel::kContextMenuClassId).c_str(), &ours)) ||
        !IsEqualCLSID(clsid, ours))
        return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new (std::nothrow) vantrel::TClassFactory;
    if (!factory) return E_OUTOFMEMORY;
    const HRESULT result = factory->QueryInterface(riid, object);
    factory->Release();
    return result;
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() {
    using namespace vantrel;
    return liveObjects == 0 && serverLocks == 0 && runningHandOvers == 0 ? S_OK : S_FALSE;
}
