#include <windows.h>

#include <aclapi.h>

#include <vector>

#include "platform/Hardening.h"

namespace vantrel {

namespace {

// The process object's access list: its user may wait for it, ask its state and end it, but
// not read or write its memory, start threads in it or copy its handles; SYSTEM keeps all.
// The owner could grant itself more again, but no tool of the user's does so by accident.
void RestrictProcessAccess() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return;
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    const bool haveUser = size && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
    ::CloseHandle(token);
    if (!haveUser) return;
    PSID user = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;

    SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
    PSID system = nullptr;
    if (!::AllocateAndInitializeSid(&ntAuthority, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0, &system)) return;

    EXPLICIT_ACCESSW entries[2] = {};
    entries[0].grfAccessPermissions = SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE;
    entries[0].grfAccessMode = SET_ACCESS;
    entries[0].Trustee.TrusteeForm = TRUSTEE_IS_SID;
    entries[0].Trustee.TrusteeType = TRUSTEE_IS_USER;
    entries[0].Trustee.ptstrName = static_cast<LPWSTR>(user);
    entries[1].grfAccessPermissions = PROCESS_ALL_ACCESS;
    entries[1].grfAccessMode = SET_ACCESS;
    entries[1].Trustee.TrusteeForm = TRUSTEE_IS_SID;
    entries[1].Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    entries[1].Trustee.ptstrName = static_cast<LPWSTR>(system);
    PACL acl = nullptr;
    if (::SetEntriesInAclW(2, entries, nullptr, &acl) == ERROR_SUCCESS) {
        ::SetSecurityInfo(::GetCurrentProcess(), SE_KERNEL_OBJECT,
                          DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr, acl,
                          nullptr);
        ::LocalFree(acl);
    }
    ::FreeSid(system);
}

}  // namespace

void HardenProcess() {
    // No error box that waits for a click while the process holds secrets, and no crash dialog
    // that offers to send its memory away.
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    // Libraries loaded later come from the system folder, never from the working folder.
    ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    RestrictProcessAccess();
}

}  // namespace vantrel
