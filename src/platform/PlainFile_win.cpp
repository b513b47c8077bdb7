#include <windows.h>

#include <algorithm>

#include "platform/PlainFile.h"
#include "platform/WinText.h"

namespace vantrel {

namespace {

bool WriteAll(HANDLE file, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = DWORD(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

}  // namespace

int AppendToFile(const std::string& path, std::string_view bytes) {
    const std::wstring name = WideName(path);
    // Others may read and add to the log while it is open, as they may on the other systems.
    const HANDLE file = ::CreateFileW(name.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return int(::GetLastError());
    int error = WriteAll(file, bytes) ? 0 : int(::GetLastError());
    if (!::CloseHandle(file) && !error) error = int(::GetLastError());
    return error;
}

int CreatePrivateFileIfMissing(const std::string& path) {
    const std::wstring name = WideName(path);
    // Under the user's profile the inherited access already keeps others out; CREATE_NEW
    // leaves anything that stands there alone.
    const HANDLE file =
        ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? 0 : int(error);
    }
    ::CloseHandle(file);
    return 0;
}

TReplaceResult ReplaceFileContents(const std::string& path, std::string_view content) {
    const std::wstring name = WideName(path);
    if (name.empty()) return TReplaceResult::Failed;
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) return TReplaceResult::ReadOnly;
    }
    // A name of our own beside the file; a run that dies before the move leaves it, never a
    // half-written file under the real name.
    const std::wstring temp =
        name + L"." + std::to_wstring(::GetCurrentProcessId()) + L"." + std::to_wstring(::GetTickCount64()) + L".tmp";
    const HANDLE file = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (file == INVALID_HANDLE_VALUE) return TReplaceResult::Failed;
    bool ok = WriteAll(file, content) && ::FlushFileBuffers(file);
    ok = ::CloseHandle(file) && ok;
    // The replaced file's attributes go on; the temporary's mark does not.
    DWORD keep = attributes != INVALID_FILE_ATTRIBUTES ? attributes & ~FILE_ATTRIBUTE_TEMPORARY : 0;
    if (keep == 0) keep = FILE_ATTRIBUTE_NORMAL;
    ok = ok && ::SetFileAttributesW(temp.c_str(), keep);
    ok = ok && ::MoveFileExW(temp.c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) {
        ::DeleteFileW(temp.c_str());
        return TReplaceResult::Failed;
    }
    return TReplaceResult::Done;
}

}  // namespace vantrel
