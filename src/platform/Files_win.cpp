#include "platform/Files.h"

#include <windows.h>
// The engine's DeleteFile, not the system's macro for DeleteFileA/DeleteFileW.
#undef DeleteFile

#include <algorithm>
#include <cstring>

#include "base/PrintableText.h"
#include "platform/FilesCommon.h"
#include "platform/SysError.h"
#include "platform/WinText.h"

namespace vantrel {

namespace {

constexpr std::size_t kBlock = kFileBlock;

// The longest path the wide functions take with the "\\?\" prefix, in UTF-16 units; a UTF-8
// path is at least as long in bytes, so measuring bytes errs on the safe side.
constexpr std::size_t kPathLimit = 32767;

// A removable drive without a medium, or a disk that fails, must not stop the run with a
// "There is no disk in the drive" box that nobody may be there to answer.
[[maybe_unused]] const UINT kErrorMode = ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);

HANDLE H(TSystemHandle handle) { return reinterpret_cast<HANDLE>(handle); }
TSystemHandle Held(HANDLE handle) { return reinterpret_cast<TSystemHandle>(handle); }

// The path for the wide functions, with Windows' separators. A long absolute path gets the
// "\\?\" prefix, which lifts the 260-character limit (and with it every rewriting of the
// path, so only a path that needs it gets it).
std::wstring WidePath(const std::string& path) {
    std::wstring wide = WideName(path);
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    if (wide.size() < MAX_PATH - 12 || wide.starts_with(L"\\\\?\\")) return wide;
    if (wide.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + wide.substr(2);
    if (wide.size() >= 3 && wide[1] == L':' && wide[2] == L'\\') return L"\\\\?\\" + wide;
    return wide;
}

std::string SystemText(DWORD code) { return FormatSysError(int(code)); }

// The path as a message may show it: a name's control characters never reach a terminal.
[[noreturn]] void Fail(const std::string& what, const std::string& path, DWORD code) {
    throw EFileError(what + " " + PrintableName(path) + ": " + SystemText(code), int(code));
}

// Links and junctions are "name surrogates": they stand for another name. Other reparse
// points (deduplicated or cloud files) are the file itself and are treated as such.
bool IsLink(DWORD attributes, DWORD tag) {
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparseTagNameSurrogate(tag);
}

// What the system says of a name, links not followed.
struct TLook {
    bool found = false;
    DWORD attributes = 0;
    std::int64_t size = 0;
    bool link = false;
    bool IsDirectory() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
};

TLook LookAt(const std::wstring& wide) {
    TLook look;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) return look;
    look.found = true;
    look.attributes = data.dwFileAttributes;
    look.size = std::int64_t((std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        // The reparse tag comes only with a listing of the name.
        WIN32_FIND_DATAW found{};
        const HANDLE find = ::FindFirstFileW(wide.c_str(), &found);
        look.link = find == INVALID_HANDLE_VALUE || IsLink(found.dwFileAttributes, found.dwReserved0);
        if (find != INVALID_HANDLE_VALUE) ::FindClose(find);
    }
    return look;
}

// A handle for reading what the system knows of a file or folder (not its contents), shared
// with everyone. With follow, a link leads to what it names.
HANDLE OpenForQuery(const std::wstring& wide, bool follow) {
    return ::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
}

// A folder held open for listing or working in it: shared for reading and writing but not for
// deletion, so while it is held nobody can rename it, remove it or put a link in its place.
HANDLE OpenFolderHeld(const std::wstring& wide, bool follow) {
    return ::CreateFileW(wide.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
}

void SplitTicks(std::int64_t ticks, std::int64_t& seconds, std::int64_t& nanoseconds) {
    seconds = ticks / 10'000'000;
    nanoseconds = (ticks % 10'000'000) * 100;
}

std::int64_t Ticks(const FILETIME& t) {
    return std::int64_t((std::uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

bool IdentityOfHandle(HANDLE handle, TFileIdentity& id) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) return false;
    id = TFileIdentity{};
    id.volume = info.dwVolumeSerialNumber;
    id.fileIndex = (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    id.size = std::int64_t((std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    // The change time (a rename, a change of attributes) comes only with the basic information.
    FILE_BASIC_INFO basic{};
    if (::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) {
        SplitTicks(basic.LastWriteTime.QuadPart, id.modifiedSeconds, id.modifiedNanoseconds);
        SplitTicks(basic.ChangeTime.QuadPart, id.changedSeconds, id.changedNanoseconds);
    } else {
        SplitTicks(Ticks(info.ftLastWriteTime), id.modifiedSeconds, id.modifiedNanoseconds);
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        FILE_ATTRIBUTE_TAG_INFO tag{};
        id.isLink = !::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) ||
                    IsLink(tag.FileAttributes, tag.ReparseTag);
    }
    return true;
}

std::optional<TFileIdentity> IdentityOfPath(const std::string& path, bool follow) {
    const HANDLE h = OpenForQuery(WidePath(path), follow);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    TFileIdentity id;
    const bool ok = IdentityOfHandle(h, id);
    ::CloseHandle(h);
    return ok ? std::optional<TFileIdentity>(id) : std::nullopt;
}

// Sets a file's attributes through its handle; 0 leaves them, FILE_ATTRIBUTE_NORMAL clears them.
bool SetAttributesOf(HANDLE handle, DWORD attributes) {
    FILE_BASIC_INFO basic{};  // times of 0 stay as they are
    basic.FileAttributes = attributes;
    return ::SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic) != 0;
}

bool MarkForDeletion(HANDLE handle, bool remove) {
    FILE_DISPOSITION_INFO disposition{BOOLEAN(remove ? TRUE : FALSE)};
    return ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// The temporary output beside the target: created new, open to no other program, hidden, and
// marked for deletion, so the system removes it when the handle closes, whether the run ends
// normally or is killed; Commit takes the mark off just before it names the file.
std::pair<std::string, TSystemHandle> CreateTemporaryBeside(const std::string& target) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temp = TemporaryNameBeside(target);
        const HANDLE h = ::CreateFileW(WidePath(temp).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                                       CREATE_NEW, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            // Without the mark (a file system that has none) the destructor removes it by name.
            MarkForDeletion(h, true);
            return {temp, Held(h)};
        }
        const DWORD code = ::GetLastError();
        if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) Fail("Cannot create file", target, code);
    }
    Fail("Cannot create file", target, ERROR_FILE_EXISTS);
}

// Runs an action that a READONLY attribute on the file at wide would refuse: with the attribute
// cleared when it refused, and set again when the action fails anyway.
template <typename TAction>
bool DespiteReadOnly(const std::wstring& wide, TAction action) {
    if (action()) return true;
    DWORD code = ::GetLastError();
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (code == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        const DWORD cleared = attributes & ~DWORD(FILE_ATTRIBUTE_READONLY);
        if (::SetFileAttributesW(wide.c_str(), cleared ? cleared : FILE_ATTRIBUTE_NORMAL)) {
            if (action()) return true;
            code = ::GetLastError();
            ::SetFileAttributesW(wide.c_str(), attributes);
        }
    }
    ::SetLastError(code);
    return false;
}

// Renames the open file within its folder (the handle needs DELETE access). The name is given
// relative to the folder's handle, the form the system takes on every version.
bool RenameByHandle(HANDLE file, const std::string& target, bool replace) {
    const HANDLE folder = ::CreateFileW(WidePath(FolderOf(target)).c_str(), FILE_TRAVERSE | FILE_LIST_DIRECTORY,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) return false;
    const std::wstring name = WideName(BareName(target));
    std::vector<std::uint8_t> buffer(sizeof(FILE_RENAME_INFO) + (name.size() + 1) * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = replace ? TRUE : FALSE;
    info->RootDirectory = folder;
    info->FileNameLength = DWORD(name.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
    const bool ok = ::SetFileInformationByHandle(file, FileRenameInfo, info, DWORD(buffer.size())) != 0;
    const DWORD code = ::GetLastError();
    ::CloseHandle(folder);
    ::SetLastError(code);
    return ok;
}

}  // namespace

// The listed file this thread is working on, if any (TListedFileScope).
struct TListedAccess {
    static thread_local const TListedFileScope* current;
    // Whether this thread reaches the path through a listing, and so never through a link.
    static bool Listed(const std::string& path) { return current && current->path_ == path; }
};
thread_local const TListedFileScope* TListedAccess::current = nullptr;

namespace {

// Reading follows a link to a file, as copying does; writing in place (shredding) never goes
// through a link, nor does anything on a listed file, so a link swapped in after a check
// cannot redirect it. Shredding shares the file with no other open: while it is overwritten
// nobody reads a half-wiped file or writes into it, and an open elsewhere refuses the shred.
HANDLE OpenOrThrow(const std::string& path, TFileMode mode, std::int64_t& size) {
    const bool read = mode == TFileMode::Read;
    const bool follow = read && !TListedAccess::Listed(path);
    const HANDLE h =
        ::CreateFileW(WidePath(path).c_str(), read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE,
                      read ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE : 0, nullptr, OPEN_EXISTING,
                      (read ? FILE_FLAG_SEQUENTIAL_SCAN : 0) | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
    if (h == INVALID_HANDLE_VALUE) Fail("Cannot open file", path, ::GetLastError());
    // Devices (CON, NUL, COM1) and pipes open as files do; only a file on a disk is worked on.
    TFileIdentity id;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool disk = ::GetFileType(h) == FILE_TYPE_DISK && ::GetFileInformationByHandle(h, &info);
    if (!disk || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        ::CloseHandle(h);
        throw EFileError("Cannot open file " + PrintableName(path) + ": not a regular file", ERROR_INVALID_FUNCTION);
    }
    if (!follow && IdentityOfHandle(h, id) && id.isLink) {
        ::CloseHandle(h);
        throw EFileError("Cannot open file " + PrintableName(path) + ": it is a link", ERROR_CANT_ACCESS_FILE);
    }
    size = std::int64_t((std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    return h;
}

}  // namespace

const int kFileTooLargeCode = ERROR_FILE_TOO_LARGE;

bool IsMissingFileCode(int code) {
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_INVALID_NAME ||
           code == ERROR_BAD_NETPATH;
}

TFileStream::TFileStream(const std::string& path, TFileMode mode) : path_(path), shownPath_(path) {
    std::int64_t size = 0;
    handle_ = Held(OpenOrThrow(path, mode, size));
    if (mode == TFileMode::Read) {
        // No larger than the file needs: a small file costs no large allocation per open.
        readAheadSize_ = std::size_t(std::clamp<std::int64_t>(size, 64, std::int64_t(kBlock)));
        readAhead_.reset(new std::uint8_t[readAheadSize_]);
    }
}

TFileStream::~TFileStream() {
    if (handle_ != kNoHandle) ::CloseHandle(H(handle_));
}

std::size_t TFileStream::ReadThrough(void* buffer, std::size_t count) {
    DWORD got = 0;
    const DWORD ask = DWORD(std::min<std::size_t>(count, 1u << 30));
    if (!::ReadFile(H(handle_), buffer, ask, &got, nullptr)) {
        const DWORD code = ::GetLastError();
        if (code == ERROR_HANDLE_EOF) return 0;
        Fail("Cannot read file", shownPath_, code);
    }
    return got;
}

void TFileStream::WriteThrough(const void* buffer, std::size_t count) {
    const auto* p = static_cast<const std::uint8_t*>(buffer);
    while (count > 0) {
        DWORD put = 0;
        if (!::WriteFile(H(handle_), p, DWORD(std::min<std::size_t>(count, 1u << 30)), &put, nullptr))
            Fail("Cannot write file", shownPath_, ::GetLastError());
        if (put == 0) Fail("Cannot write file", shownPath_, ERROR_DISK_FULL);
        p += put;
        count -= put;
    }
}

std::int64_t TFileStream::Size() const {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(H(handle_), &size)) Fail("Cannot read file", shownPath_, ::GetLastError());
    return size.QuadPart;
}

void TFileStream::Seek(std::int64_t pos) {
    LARGE_INTEGER to{};
    to.QuadPart = pos;
    if (!::SetFilePointerEx(H(handle_), to, nullptr, FILE_BEGIN))
        Fail("Cannot seek in file", shownPath_, ::GetLastError());
    pos_ = pos;
    readAt_ = readEnd_ = 0;
}

// Windows has no writeback hint; FlushFileBuffers in Sync does it all.
void TFileStream::StartWriteback(std::int64_t, std::int64_t) {}

bool TFileStream::IsSameFileAs(const std::string& path) const {
    TFileIdentity mine;
    const auto other = IdentityOfPath(path, false);
    return other && IdentityOfHandle(H(handle_), mine) && mine.SameFile(*other);
}

unsigned TFileStream::Permissions() const {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(H(handle_), &info)) Fail("Cannot read file", shownPath_, ::GetLastError());
    return (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444u : 0666u;
}

TFileIdentity TFileStream::Identity() const {
    TFileIdentity id;
    if (!IdentityOfHandle(H(handle_), id)) Fail("Cannot read file", shownPath_, ::GetLastError());
    return id;
}

void TFileStream::Sync() {
    if (!::FlushFileBuffers(H(handle_))) Fail("Cannot write file", shownPath_, ::GetLastError());
}

// Files here have no permission bits for a new file to take: the READONLY attribute at Commit
// comes from permissionLimit alone.
TAtomicOutput::TTemporary TAtomicOutput::CreateTemporary(const std::string& target) {
    auto [path, handle] = CreateTemporaryBeside(target);
    return {std::move(path), handle, kUnknownMode};
}

// Closing the handle removes a file still marked for deletion; the name is deleted too for a
// file system that kept no mark.
TAtomicOutput::~TAtomicOutput() {
    if (committed_) return;
    if (handle_ != kNoHandle) ::CloseHandle(H(handle_));
    handle_ = kNoHandle;
    ::DeleteFileW(WidePath(Path()).c_str());
}

// The file is open to no one else and marked for deletion, so no second handle can read it
// past the system's cache: it is read back through its own handle, after FlushFileBuffers.
// What this catches is a write that the system took differently from what was handed to it.
void TAtomicOutput::VerifyOnDisk() {
    const std::int64_t size = TFileStream::Position();
    TXxHash64 read;
    std::vector<std::uint8_t> block(std::size_t(std::min<std::int64_t>(std::max<std::int64_t>(size, 1), kBlock)));
    for (std::int64_t at = 0; at < size;) {
        OVERLAPPED where{};
        where.Offset = DWORD(std::uint64_t(at) & 0xFFFFFFFFu);
        where.OffsetHigh = DWORD(std::uint64_t(at) >> 32);
        DWORD got = 0;
        if (!::ReadFile(H(handle_), block.data(), DWORD(block.size()), &got, &where)) {
            const DWORD code = ::GetLastError();
            if (code == ERROR_HANDLE_EOF) break;
            Fail("Cannot read back file", target_, code);
        }
        if (got == 0) break;
        read.Update(block.data(), got);
        at += got;
    }
    if (std::int64_t(read.Length()) != size || read.Digest() != digest_.Digest())
        throw EFileError(
            "Cannot write file " + PrintableName(target_) + ": it did not read back from the disk as it was written",
            ERROR_CRC);
}

bool TAtomicOutput::Name(TReplaceMode mode, bool verify) {
    if (!completed_) Complete(verify);
    committedIdentity_ = Identity();
    const bool named = NameNamed(mode);
    if (named) committed_ = true;
    newName_ = named && mode == TReplaceMode::KeepExisting;
    return named;
}

// A folder takes no flush here: NameNamed flushed the renamed file's handle, which takes its
// new name to the disk with it.
void TAtomicOutput::MakeNameDurable() {}

// Windows has no unnamed files.
bool TAtomicOutput::NameUnnamed(TReplaceMode mode) { return NameNamed(mode); }

// Named through the open handle, so the file is never without it, nor open to another program,
// between losing its deletion mark and taking the target's name; a rename that fails puts the
// mark back. A rename that keeps an existing file fails where the name exists, so no check can
// be overtaken by another program creating the file in between. A READONLY file of the
// target's name is replaced as on Linux, where the rename asks nothing of the file it replaces.
bool TAtomicOutput::NameNamed(TReplaceMode mode) {
    const HANDLE h = H(handle_);
    const bool replace = mode == TReplaceMode::Replace;
    MarkForDeletion(h, false);
    const std::wstring wideTarget = WidePath(target_);
    bool renamed = replace ? DespiteReadOnly(wideTarget, [&] { return RenameByHandle(h, target_, true); })
                           : RenameByHandle(h, target_, false);
    DWORD code = renamed ? 0 : ::GetLastError();
    if (!renamed &&
        (code == ERROR_INVALID_PARAMETER || code == ERROR_NOT_SUPPORTED || code == ERROR_INVALID_FUNCTION)) {
        // A file system that cannot rename an open file: closed first, then moved, which leaves
        // a moment in which a killed run would leave the hidden file. MoveFileExW without
        // REPLACE_EXISTING refuses an existing name as the rename above does.
        ::CloseHandle(h);
        handle_ = kNoHandle;
        const std::wstring wideTemp = WidePath(Path());
        const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
        renamed = replace ? DespiteReadOnly(wideTarget,
                                            [&] { return ::MoveFileExW(wideTemp.c_str(), wideTarget.c_str(), flags); })
                          : ::MoveFileExW(wideTemp.c_str(), wideTarget.c_str(), flags) != 0;
        code = renamed ? 0 : ::GetLastError();
    }
    if (!renamed) {
        if (handle_ != kNoHandle) MarkForDeletion(h, true);
        if (!replace && (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS)) {
            // Dropped at once: a file marked for deletion keeps its name until it is closed.
            if (handle_ != kNoHandle) ::CloseHandle(h);
            handle_ = kNoHandle;
            ::DeleteFileW(WidePath(Path()).c_str());
            return false;
        }
        Fail("Cannot create file", target_, code);
    }
    if (handle_ != kNoHandle) {
        // Out of hiding, and READONLY where the source was read-only.
        SetAttributesOf(h, (permissionLimit_ & 0200) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY);
        // The new name and attributes reach the disk with the file. A name the disk may not
        // keep is no output: where nothing had the name before, the mark takes it away again
        // as the handle closes; a replacing name stays, as what it replaced is gone either way.
        const DWORD flushCode = ::FlushFileBuffers(h) ? 0 : ::GetLastError();
        if (flushCode != 0 && !replace) {
            SetAttributesOf(h, FILE_ATTRIBUTE_NORMAL);  // a READONLY file takes no deletion mark
            MarkForDeletion(h, true);
        }
        const bool closed = ::CloseHandle(h) != 0;
        const DWORD closeCode = closed ? 0 : ::GetLastError();
        handle_ = kNoHandle;
        if (flushCode != 0)
            throw EFileError("Cannot write file " + PrintableName(target_) +
                                 ": its name could not be flushed to the disk with it (" + SystemText(flushCode) + ")",
                             int(flushCode));
        if (!closed) Fail("Cannot write file", target_, closeCode);
    } else {
        ::SetFileAttributesW(wideTarget.c_str(),
                             (permissionLimit_ & 0200) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY);
    }
    return true;
}

bool FileExists(const std::string& path) {
    return ::GetFileAttributesW(WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::optional<TFileIdentity> IdentityOf(const std::string& path) { return IdentityOfPath(path, false); }

TDeleteResult DeleteIfUnchanged(const std::string& path, const TFileIdentity& seen, std::string& error) {
    const auto now = IdentityOf(path);
    if (!now || seen.isLink || !(*now == seen)) return TDeleteResult::Changed;
    if (DeleteFile(path)) return TDeleteResult::Deleted;
    error = SystemText(::GetLastError());
    return TDeleteResult::Failed;
}

bool IsRegularFile(const std::string& path) {
    const TLook look = LookAt(WidePath(path));
    if (!look.found) return false;
    if (!look.link) return !look.IsDirectory();
    if (TListedAccess::Listed(path)) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const HANDLE h = OpenForQuery(WidePath(path), true);
    const bool regular = h != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(h, &info) &&
                         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    return regular;
}

TPathKind PathKindOf(const std::string& path) {
    const TLook look = LookAt(WidePath(path));
    if (!look.found) return TPathKind::Missing;
    if (look.link) return TPathKind::Link;
    return look.IsDirectory() ? TPathKind::Directory : TPathKind::Regular;
}

bool DirectoryExists(const std::string& path) {
    const std::wstring wide = WidePath(path);
    const TLook look = LookAt(wide);
    if (!look.found) return false;
    if (!look.link) return look.IsDirectory();
    const HANDLE h = OpenForQuery(wide, true);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool directory = h != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(h, &info) &&
                           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    return directory;
}

std::int64_t FileSizeOf(const std::string& path) {
    const TLook look = LookAt(WidePath(path));
    if (!look.found) return -1;
    if (!look.link) return look.size;
    if (TListedAccess::Listed(path)) return look.size;
    const auto target = IdentityOfPath(path, true);
    return target ? target->size : -1;
}

namespace {

// Every entry of a folder but "." and "..", hidden and system ones included, in name order.
// False with the system's code when the folder cannot be listed.
bool ListEntries(const std::string& folder, std::vector<WIN32_FIND_DATAW>& entries, DWORD& code) {
    WIN32_FIND_DATAW data{};
    const HANDLE find = ::FindFirstFileExW(WidePath(JoinPath(folder, "*")).c_str(), FindExInfoBasic, &data,
                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        code = ::GetLastError();
        return code == ERROR_FILE_NOT_FOUND;  // no entries at all, not even "."
    }
    do {
        if (std::wcscmp(data.cFileName, L".") != 0 && std::wcscmp(data.cFileName, L"..") != 0) entries.push_back(data);
    } while (::FindNextFileW(find, &data));
    code = ::GetLastError();
    ::FindClose(find);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return Utf8Name(a.cFileName) < Utf8Name(b.cFileName); });
    return code == ERROR_NO_MORE_FILES;
}

}  // namespace

std::vector<TDirEntry> ListDirectory(const std::string& path) {
    std::vector<WIN32_FIND_DATAW> found;
    DWORD code = 0;
    if (!ListEntries(path, found, code)) Fail("Cannot list folder", path, code);
    std::vector<TDirEntry> entries;
    entries.reserve(found.size());
    for (const auto& data : found) {
        TDirEntry entry{Utf8Name(data.cFileName)};
        const bool folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        entry.isSymlink = IsLink(data.dwFileAttributes, data.dwReserved0);
        entry.isDirectory = folder && !entry.isSymlink;
        entry.isRegular = entry.isSymlink ? IsRegularFile(JoinPath(path, entry.name)) : !folder;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// A link to a folder is a folder entry of its own: it goes with RemoveDirectoryW, which
// removes the link and leaves the folder it names.
bool DeleteFile(const std::string& path) {
    const std::wstring wide = WidePath(path);
    const TLook look = LookAt(wide);
    if (look.found && look.link && look.IsDirectory()) return ::RemoveDirectoryW(wide.c_str()) != 0;
    return DespiteReadOnly(wide, [&] { return ::DeleteFileW(wide.c_str()) != 0; });
}

namespace {

// The code OpenFolder gives for a folder that is another one now.
constexpr DWORD kStaleFolder = ERROR_FILE_INVALID;

std::string Unlistable(const std::string& folder, DWORD code) {
    return "The folder " + PrintableName(folder) + " could not be listed (" + SystemText(code) +
           "); nothing in it was processed.";
}

bool TooDeep(const std::string& path) { return path.size() >= kPathLimit; }

std::string TooDeepReason(const std::string& path) {
    return PrintableName(path) + " lies deeper than the system's path limit (" + std::to_string(kPathLimit) +
           " characters); it was left alone.";
}

std::string WithSeparator(const std::string& folder) {
    return folder.empty() || !IsPathSeparator(folder.back()) ? folder + kPathSeparator : folder;
}

// A folder below a listed one, held; nothing (with the code) when it is a link or no folder.
HANDLE OpenChildHeld(const std::string& path, DWORD& code) {
    const HANDLE h = OpenFolderHeld(WidePath(path), false);
    if (h == INVALID_HANDLE_VALUE) {
        code = ::GetLastError();
        return h;
    }
    TFileIdentity id;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!IdentityOfHandle(h, id) || id.isLink || !::GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        ::CloseHandle(h);
        code = kStaleFolder;
        return INVALID_HANDLE_VALUE;
    }
    return h;
}

}  // namespace

void TFolderWalk::TCursor::Close() {
    for (const TSystemHandle h : held_) ::CloseHandle(H(h));
    held_.clear();
    index_ = -1;
}

TFolderWalk::~TFolderWalk() = default;

int TFolderWalk::Record(int parent, std::string name, std::string path, TSystemHandle folder) {
    TFileIdentity id;
    IdentityOfHandle(H(folder), id);
    folders_.push_back({parent, std::move(name), std::move(path), id.volume, id.fileIndex});
    return int(folders_.size() - 1);
}

void TFolderWalk::Walk(const std::string& root, const TVisitor& visitor) {
    const std::string path = WithSeparator(root);
    const HANDLE h = OpenFolderHeld(WidePath(path), true);
    if (h == INVALID_HANDLE_VALUE) return visitor.skip(path, Unlistable(path, ::GetLastError()));
    List(Held(h), Record(-1, path, path, Held(h)), path, visitor);
}

int TFolderWalk::Chosen(const std::string& folder, const TVisitor& visitor) {
    const std::string path = WithSeparator(folder);
    const HANDLE h = OpenFolderHeld(WidePath(path), true);
    if (h == INVALID_HANDLE_VALUE) {
        visitor.skip(path, Unlistable(path, ::GetLastError()));
        return -1;
    }
    const int index = Record(-1, path, path, Held(h));
    ::CloseHandle(h);
    return index;
}

int TFolderWalk::Below(int folder, const std::string& name, const TVisitor& visitor) {
    const std::string path = folders_[std::size_t(folder)].path + name + kPathSeparator;
    if (TooDeep(path)) {
        visitor.skip(path, TooDeepReason(path));
        return -1;
    }
    int error = 0;
    if (OpenFolder(folder, &error) == kNoHandle) {
        visitor.skip(path, Unlistable(path, DWORD(error)));
        return -1;
    }
    const std::string bare = path.substr(0, path.size() - 1);
    if (LookAt(WidePath(bare)).link) {
        visitor.skip(bare, LinkReason(bare));
        return -1;
    }
    DWORD code = 0;
    const HANDLE h = OpenChildHeld(path, code);
    if (h == INVALID_HANDLE_VALUE) {
        visitor.skip(path, Unlistable(path, code));
        return -1;
    }
    const int index = Record(folder, name, path, Held(h));
    ::CloseHandle(h);
    return index;
}

void TFolderWalk::WalkFrom(int folder, const TVisitor& visitor) {
    const TFolder& f = folders_[std::size_t(folder)];
    const std::string path = f.path;
    int error = 0;
    if (OpenFolder(folder, &error) == kNoHandle) return visitor.skip(path, Unlistable(path, DWORD(error)));
    DWORD code = 0;
    const HANDLE h = OpenChildHeld(path, code);
    if (h == INVALID_HANDLE_VALUE) return visitor.skip(path, Unlistable(path, code));
    List(Held(h), folder, path, visitor);
}

void TFolderWalk::FileBelow(int folder, const std::string& name, const TVisitor& visitor) {
    std::string path = folders_[std::size_t(folder)].path + name;
    int error = 0;
    if (OpenFolder(folder, &error) != kNoHandle && LookAt(WidePath(path)).link)
        return visitor.skip(path, LinkReason(path));
    // Anything else goes on as listed; opening it says what it is.
    if (TooDeep(path)) return visitor.skip(path, TooDeepReason(path));
    visitor.file(std::move(path), folder);
}

// The folder is held (and so stays where it is) while it is listed and while the folders
// below it are; every folder below is opened without following a link, and its identity is
// taken from that handle: what is recorded is what was listed. Takes the handle and closes it.
void TFolderWalk::List(TSystemHandle folder, int index, const std::string& path, const TVisitor& visitor) {
    std::vector<WIN32_FIND_DATAW> entries;
    DWORD code = 0;
    if (!ListEntries(path, entries, code)) visitor.skip(path, Unlistable(path, code));
    for (const auto& data : entries) {
        if (visitor.cancel && visitor.cancel()) break;
        const std::string name = Utf8Name(data.cFileName);
        std::string full = path + name;
        if (IsLink(data.dwFileAttributes, data.dwReserved0)) {
            visitor.skip(full, LinkReason(full));
        } else if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            if (TooDeep(full))
                visitor.skip(full, TooDeepReason(full));
            else
                visitor.file(std::move(full), index);
        } else {
            full += kPathSeparator;
            if (TooDeep(full)) {
                visitor.skip(full, TooDeepReason(full));
                continue;
            }
            DWORD childCode = 0;
            const HANDLE child = OpenChildHeld(full, childCode);
            if (child == INVALID_HANDLE_VALUE) {
                visitor.skip(full, Unlistable(full, childCode));
                continue;
            }
            List(Held(child), Record(index, name, full, Held(child)), full, visitor);
        }
    }
    ::CloseHandle(H(folder));
}

// Holds every folder from the chosen one down to the listed one, each checked against what
// was recorded: none of them can then be renamed or replaced while the run works in it.
TSystemHandle TFolderWalk::OpenFolder(int index, TCursor& cursor, int* error) const {
    if (index == cursor.index_) return cursor.held_.back();
    cursor.Close();
    std::vector<int> chain;
    for (int i = index; i >= 0; i = folders_[std::size_t(i)].parent) chain.push_back(i);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const TFolder& f = folders_[std::size_t(*it)];
        DWORD code = 0;
        HANDLE h = INVALID_HANDLE_VALUE;
        if (f.parent < 0) {
            h = OpenFolderHeld(WidePath(f.path), true);
            if (h == INVALID_HANDLE_VALUE) code = ::GetLastError();
        } else {
            h = OpenChildHeld(f.path, code);
        }
        TFileIdentity id;
        if (h != INVALID_HANDLE_VALUE &&
            (!IdentityOfHandle(h, id) || id.volume != f.volume || id.fileIndex != f.fileIndex)) {
            ::CloseHandle(h);
            h = INVALID_HANDLE_VALUE;
            code = kStaleFolder;
        }
        if (h == INVALID_HANDLE_VALUE) {
            cursor.Close();
            *error = int(code);
            return kNoHandle;
        }
        cursor.held_.push_back(Held(h));
    }
    cursor.index_ = index;
    return cursor.held_.back();
}

TListedFileScope::TListedFileScope(const TFolderWalk& walk, TFolderWalk::TCursor& cursor, int folder,
                                   const std::string& path)
    : path_(path), name_(BareName(path)) {
    int code = 0;
    folder_ = walk.OpenFolder(folder, cursor, &code);
    if (folder_ == kNoHandle) {
        // Another folder in its place, a link, or gone: either way not what was listed.
        refusal_ = code == int(kStaleFolder) || IsMissingFileCode(code) || code == ERROR_DIRECTORY
                       ? FolderChangedRefusal(path)
                       : FolderNotReopenedRefusal(path, SystemText(DWORD(code)));
        return;
    }
    if (LookAt(WidePath(path)).link) {
        refusal_ = ReplacedByLinkRefusal(path);
        return;
    }
    outer_ = TListedAccess::current;
    TListedAccess::current = this;
    active_ = true;
}

TListedFileScope::~TListedFileScope() {
    if (active_) TListedAccess::current = outer_;
}

}  // namespace vantrel
