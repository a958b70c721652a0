// The file service's system calls on Windows (os_system.h): Win32 handles, Windows' error
// numbers, and a lock file beside the list that LockFileEx locks.
#include "platform/windows/windows_files.h"

#include "platform/os/os_files.h"
#include "platform/os/os_system.h"

#include <cstdio>
#include <cstring>
#include <windows.h>

namespace platform {
namespace {

HANDLE Handle(os::SystemFile file) {
    return reinterpret_cast<HANDLE>(file);
}

os::SystemFile FileFor(HANDLE handle) {
    return handle == INVALID_HANDLE_VALUE ? os::NoFile : reinterpret_cast<os::SystemFile>(handle);
}

// 0 for a call that went well, else Windows' error number.
int Result(BOOL done) {
    return done ? 0 : static_cast<int>(GetLastError());
}

// Other programs (a second copy of the game, a virus scanner) may read, and the list may be
// replaced while open, as on POSIX.
constexpr DWORD Sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

int OpenHost(const char* path, DWORD access, DWORD disposition, DWORD flags, HANDLE& file) {
    file = CreateFileW(windows::WidePath(path).c_str(), access, Sharing, nullptr, disposition,
                       flags, nullptr);
    return file == INVALID_HANDLE_VALUE ? static_cast<int>(GetLastError()) : 0;
}

int Describe(HANDLE file, os::FileFacts& facts) {
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(file, &information)) return static_cast<int>(GetLastError());
    facts.regular = GetFileType(file) == FILE_TYPE_DISK &&
                    (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    facts.link = false;
    facts.size =
        (static_cast<uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    facts.device = information.dwVolumeSerialNumber;
    facts.inode =
        (static_cast<uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    facts.mode = 0644;
    // A new file would cut the list's other hard links off.
    facts.keptInPlace = information.nNumberOfLinks > 1;
    return 0;
}

int Position(HANDLE file, uint64_t& position) {
    LARGE_INTEGER zero{}, at{};
    if (!SetFilePointerEx(file, zero, &at, FILE_CURRENT)) return static_cast<int>(GetLastError());
    position = static_cast<uint64_t>(at.QuadPart);
    return 0;
}

int Place(HANDLE file, uint64_t position) {
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(position);
    return Result(SetFilePointerEx(file, to, nullptr, FILE_BEGIN));
}

} // namespace

namespace windows {

std::wstring WidePath(const std::string& utf8) {
    if (utf8.empty()) return {};
    int length =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                        length);
    return wide;
}

std::string Utf8Path(const std::wstring& wide) {
    if (wide.empty()) return {};
    int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                     nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length,
                        nullptr, nullptr);
    return utf8;
}

} // namespace windows

namespace os {

// The errors that have a DOS number of their own.
const HostError HostErrors[] = {
    {ERROR_FILE_NOT_FOUND, ErrorFileNotFound},
    {ERROR_PATH_NOT_FOUND, ErrorPathNotFound},
    {ERROR_INVALID_NAME, ErrorPathNotFound},
    {ERROR_BAD_PATHNAME, ErrorPathNotFound},
    {ERROR_FILENAME_EXCED_RANGE, ErrorPathNotFound},
    {ERROR_DIRECTORY, ErrorPathNotFound},
    {ERROR_TOO_MANY_OPEN_FILES, ErrorTooManyOpenFiles},
    {ERROR_ACCESS_DENIED, ErrorAccessDenied},
    {ERROR_WRITE_PROTECT, ErrorAccessDenied},
    {ERROR_SHARING_VIOLATION, ErrorAccessDenied},
    {ERROR_LOCK_VIOLATION, ErrorAccessDenied},
    {ERROR_FILE_EXISTS, ErrorAccessDenied},
    {ERROR_ALREADY_EXISTS, ErrorAccessDenied},
    {ERROR_UNABLE_TO_REMOVE_REPLACED, ErrorAccessDenied},
    {ERROR_UNABLE_TO_MOVE_REPLACEMENT, ErrorAccessDenied},
    {ERROR_INVALID_HANDLE, ErrorInvalidHandle},
    {ERROR_NOT_ENOUGH_MEMORY, ErrorOutOfMemory},
    {ERROR_OUTOFMEMORY, ErrorOutOfMemory},
    {ERROR_INVALID_PARAMETER, ErrorInvalidAccess},
    {ERROR_DISK_FULL, ErrorDiskWrite},
    {ERROR_HANDLE_DISK_FULL, ErrorDiskWrite},
};
const uint32_t HostErrorCount = sizeof HostErrors / sizeof HostErrors[0];

int OpenExisting(const char* path, bool writable, SystemFile& file, bool notLink) {
    HANDLE handle = INVALID_HANDLE_VALUE;
    DWORD access = writable ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    // The link itself is opened, and refused, where one must not be followed.
    DWORD flags = FILE_ATTRIBUTE_NORMAL | (notLink ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    int failed = OpenHost(path, access, OPEN_EXISTING, flags, handle);
    BY_HANDLE_FILE_INFORMATION information;
    if (failed == 0 && notLink && GetFileInformationByHandle(handle, &information) &&
        (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        CloseHandle(handle);
        return ERROR_CANT_ACCESS_FILE;
    }
    file = FileFor(handle);
    return failed;
}

bool LinkRefused(int hostError) {
    return hostError == ERROR_CANT_ACCESS_FILE;
}

int CreateExclusive(const char* path, uint32_t, SystemFile& file) {
    HANDLE handle = INVALID_HANDLE_VALUE;
    int failed =
        OpenHost(path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, handle);
    file = FileFor(handle);
    return failed;
}

bool AlreadyExists(int hostError) {
    return hostError == ERROR_FILE_EXISTS || hostError == ERROR_ALREADY_EXISTS;
}

bool NotThere(int hostError) {
    return hostError == ERROR_FILE_NOT_FOUND;
}

int Close(SystemFile file) {
    return Result(CloseHandle(Handle(file)));
}

int FactsOf(SystemFile file, FileFacts& facts) {
    return Describe(Handle(file), facts);
}

int FactsAt(const char* path, bool, FileFacts& facts) {
    // Opened for no access at all, which a folder allows too (with backup semantics).
    HANDLE file = INVALID_HANDLE_VALUE;
    if (int failed = OpenHost(path, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, file))
        return failed;
    int failed = Describe(file, facts);
    CloseHandle(file);
    return failed;
}

int ReadSome(SystemFile file, void* bytes, uint32_t count, uint32_t& got) {
    DWORD part = 0;
    int failed = Result(::ReadFile(Handle(file), bytes, count, &part, nullptr));
    got = part;
    return failed;
}

int WriteSome(SystemFile file, const void* bytes, uint32_t count, uint32_t& put) {
    DWORD part = 0;
    BOOL done = ::WriteFile(Handle(file), bytes, count, &part, nullptr);
    put = part;
    if (!done && (GetLastError() == ERROR_DISK_FULL || GetLastError() == ERROR_HANDLE_DISK_FULL))
        return 0; // a full disk is a short write
    return Result(done);
}

int MoveTo(SystemFile file, int64_t offset, bool fromStart) {
    LARGE_INTEGER move;
    move.QuadPart = offset;
    return Result(
        SetFilePointerEx(Handle(file), move, nullptr, fromStart ? FILE_BEGIN : FILE_CURRENT));
}

int PositionOf(SystemFile file, uint64_t& position) {
    return Position(Handle(file), position);
}

// Windows' reads and writes at a place move the position: it is put back afterwards.
int ReadAt(SystemFile file, uint64_t at, void* bytes, uint32_t count, uint32_t& got) {
    uint64_t was = 0;
    if (int failed = Position(Handle(file), was)) return failed;
    if (int failed = Place(Handle(file), at)) return failed;
    int failed = ReadSome(file, bytes, count, got);
    Place(Handle(file), was);
    return failed;
}

int WriteAt(SystemFile file, uint64_t at, const void* bytes, uint32_t count, uint32_t& put) {
    uint64_t was = 0;
    if (int failed = Position(Handle(file), was)) return failed;
    if (int failed = Place(Handle(file), at)) return failed;
    DWORD part = 0;
    int failed = Result(::WriteFile(Handle(file), bytes, count, &part, nullptr));
    put = part;
    Place(Handle(file), was);
    return failed;
}

int CutAt(SystemFile file, uint64_t length) {
    uint64_t was = 0;
    if (int failed = Position(Handle(file), was)) return failed;
    if (int failed = Place(Handle(file), length)) return failed;
    int failed = Result(SetEndOfFile(Handle(file)));
    Place(Handle(file), was < length ? was : length);
    return failed;
}

int Flush(SystemFile file) {
    return Result(FlushFileBuffers(Handle(file)));
}

// A rename through PutInPlace writes its entry through at once.
int FlushFolderOf(const char*) {
    return 0;
}

bool EachNameIn(const char* folder, void (*each)(const char* name, void* context), void* context) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(windows::WidePath(std::string(folder) + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    do {
        std::string name = windows::Utf8Path(found.cFileName);
        if (name != "." && name != "..") each(name.c_str(), context);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return true;
}

bool SecondsSinceWritten(const char* path, uint64_t& seconds) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(windows::WidePath(path).c_str(), GetFileExInfoStandard, &data))
        return false;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    auto ticks = [](const FILETIME& time) {
        return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    uint64_t written = ticks(data.ftLastWriteTime), at = ticks(now);
    seconds = at > written ? (at - written) / 10000000 : 0; // 100 ns steps
    return true;
}

int Remove(const char* path) {
    return Result(DeleteFileW(windows::WidePath(path).c_str()));
}

// ReplaceFileW keeps the old list's attributes and permissions; a first list has nothing to
// keep and is only renamed.
int PutInPlace(const char* fresh, const char* target) {
    std::wstring from = windows::WidePath(fresh), to = windows::WidePath(target);
    if (GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES &&
        ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                     nullptr))
        return 0;
    return Result(
        MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
}

void CarryOver(SystemFile, const char*) {}

// Windows' links are not followed: the list's path is the file.
uint16_t FollowLinks(const char* path, char (&out)[PathBytes]) {
    if (std::strlen(path) >= PathBytes) return ErrorPathNotFound;
    std::memcpy(out, path, std::strlen(path) + 1);
    return ErrorNone;
}

// A folder cannot be locked on Windows: a lock file beside the list, "scores.hgh.lock", which
// every copy opens to be deleted when the last of them closes it, so that none is left behind.
// While it is going (another copy's save has just ended), Windows refuses to open it again:
// the next copy waits for it to go, as it would for the lock.
SystemFile OpenLock(const char* target, const char*) {
    char path[PathBytes];
    int written = std::snprintf(path, sizeof path, "%s.lock", target);
    if (written < 0 || written >= PathBytes) return NoFile;
    std::wstring wide = windows::WidePath(path);
    for (int waited = 0; waited < 5000; waited += 10) {
        HANDLE file =
            CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, Sharing, nullptr, OPEN_ALWAYS,
                        FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE) return FileFor(file);
        // Access denied to a file that is still there: its deletion is pending. Denied where
        // there is none: the folder may not be written, and the save goes on without a lock.
        if (GetLastError() != ERROR_ACCESS_DENIED ||
            (GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES &&
             GetLastError() != ERROR_ACCESS_DENIED))
            return NoFile;
        Sleep(10);
    }
    return NoFile;
}

LockTry TryLock(SystemFile lock) {
    OVERLAPPED whole{};
    if (LockFileEx(Handle(lock), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                   &whole))
        return LockTry::Taken;
    return GetLastError() == ERROR_LOCK_VIOLATION || GetLastError() == ERROR_IO_PENDING
               ? LockTry::Busy
               : LockTry::Failed;
}

bool LockIsCurrent(SystemFile lock, const char* target) {
    char path[PathBytes];
    int written = std::snprintf(path, sizeof path, "%s.lock", target);
    FileFacts held, named;
    return written > 0 && written < PathBytes && Describe(Handle(lock), held) == 0 &&
           FactsAt(path, false, named) == 0 && held.device == named.device &&
           held.inode == named.inode;
}

void Nap() {
    Sleep(10);
}

uint32_t FreshSeed() {
    return GetTickCount() ^ (GetCurrentProcessId() << 12);
}

// Windows sends no stop signal that a save could undo itself at; a program ended in the middle
// of one leaves at most its fresh file, which no list ever is.
void ArmStopSignals() {}
void DisarmStopSignals() {}
void HoldStopSignals() {}
void ReleaseStopSignals() {}

uint16_t ErrorForPath(const char*, int hostError) {
    return DosErrorFor(hostError);
}

FileCause CauseOfFailure(const char* path, int hostError, char (&where)[PathBytes]) {
    where[0] = 0;
    if (hostError == ERROR_FILENAME_EXCED_RANGE) return FileCause::NameTooLong;
    if (hostError == ERROR_ACCESS_DENIED) {
        // Windows refuses to open a folder as a file with "access denied".
        DWORD attributes = GetFileAttributesW(windows::WidePath(path).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return FileCause::NotRegular;
    }
    return FileCause::None;
}

} // namespace os
} // namespace platform
