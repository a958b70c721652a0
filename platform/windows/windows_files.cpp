// DOS handles over Win32 file handles. The hook, the handle numbers, the read-ahead and the
// replacement save behave as on POSIX (posix_files.h); only the system calls differ.
#include "platform/windows/windows_files.h"

#include "platform/posix/posix_folders.h"

#include "platform/host/memory_file.h"
#include "platform/pc/files.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <windows.h>

namespace platform {
namespace windows {
namespace {

// DOS gives the first free handle from 5 on; 15 files may be open at once.
constexpr FileHandle FirstHandle = 5;
constexpr int MaxOpen = 15;
constexpr int NameBytes = 256;

struct OpenFileSlot {
    HANDLE file;          // INVALID_HANDLE_VALUE when free
    char name[NameBytes]; // as the game gave it: the hook and the fault plan know files by it
    uint32_t aheadNext;   // the next byte of the read-ahead to hand out
    uint32_t aheadEnd;    // where the read-ahead's bytes end
    // A replacement: the file it takes the place of, and the fresh file it is written to
    // (empty when the file itself is rewritten in place).
    bool replacement;
    bool createdInPlace; // in place, the file did not exist before
    std::wstring target;
    std::wstring fresh;
};
OpenFileSlot Slots[MaxOpen];
bool SlotsReady = false;

// The bytes of the one file being rewritten in place, as they were, to put back after a failure.
uint8_t Original[65536];
uint32_t OriginalLength = 0;
int OriginalSlot = -1;

// Reads go through a read-ahead of up to a whole picture file, as on POSIX.
constexpr uint32_t ReadAheadBytes = 65536;
uint8_t ReadAhead[MaxOpen][ReadAheadBytes];

posix::OperationHook Hook = nullptr;

uint16_t LastDosError() {
    return DosErrorForWin32(GetLastError());
}

bool MovePosition(HANDLE file, int64_t distance, DWORD from) {
    LARGE_INTEGER move;
    move.QuadPart = distance;
    return SetFilePointerEx(file, move, nullptr, from) != 0;
}

// Forgets a slot's read-ahead and puts the handle back at the position the game sees.
void DropReadAhead(OpenFileSlot& slot) {
    if (slot.file != INVALID_HANDLE_VALUE && slot.aheadNext < slot.aheadEnd)
        MovePosition(slot.file, -static_cast<int64_t>(slot.aheadEnd - slot.aheadNext),
                     FILE_CURRENT);
    slot.aheadNext = slot.aheadEnd = 0;
}

void DropEveryReadAhead() {
    for (OpenFileSlot& slot : Slots)
        DropReadAhead(slot);
}

void PrepareSlots() {
    if (SlotsReady) return;
    for (OpenFileSlot& slot : Slots) {
        slot.file = INVALID_HANDLE_VALUE;
        slot.replacement = false;
    }
    SlotsReady = true;
}

void ReleaseSlot(OpenFileSlot& slot) {
    slot.file = INVALID_HANDLE_VALUE;
    slot.aheadNext = slot.aheadEnd = 0;
    slot.replacement = false;
    if (OriginalSlot == &slot - Slots) OriginalSlot = -1;
}

OpenFileSlot* SlotFor(FileHandle handle) {
    PrepareSlots();
    if (handle < FirstHandle || handle >= FirstHandle + MaxOpen) return nullptr;
    OpenFileSlot* slot = &Slots[handle - FirstHandle];
    return slot->file == INVALID_HANDLE_VALUE ? nullptr : slot;
}

OpenFileSlot* FreeSlot() {
    PrepareSlots();
    for (OpenFileSlot& slot : Slots)
        if (slot.file == INVALID_HANDLE_VALUE) return &slot;
    return nullptr;
}

FileHandle TakeSlot(OpenFileSlot& slot, HANDLE file, const char* name) {
    slot.file = file;
    slot.aheadNext = slot.aheadEnd = 0;
    slot.replacement = false;
    std::snprintf(slot.name, NameBytes, "%s", name);
    return static_cast<FileHandle>(FirstHandle + (&slot - Slots));
}

// The host's path for the game's name, in the folder chosen for it (posix_folders.h).
std::wstring HostPath(const char* name) {
    return WidePath(posix::HostPathFor(posix::FoldersInUse(), name));
}

// Other programs (a second copy of the game, a virus scanner) may read, and the list may be
// replaced while open, as on POSIX.
constexpr DWORD Sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE OpenHost(const std::wstring& path, DWORD access, DWORD disposition) {
    return CreateFileW(path.c_str(), access, Sharing, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

uint16_t OpenWith(const char* name, DWORD access, FileHandle& handle) {
    if (std::strlen(name) >= NameBytes) return ErrorPathNotFound;
    OpenFileSlot* slot = FreeSlot();
    if (slot == nullptr) return ErrorTooManyOpenFiles;
    HANDLE file = OpenHost(HostPath(name), access, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE) return LastDosError();
    handle = TakeSlot(*slot, file, name);
    return 0;
}

// A fresh file beside the target, created exclusively under a name no file has.
HANDLE CreateFresh(const std::wstring& target, std::wstring& fresh) {
    static uint32_t state = 0;
    if (state == 0) state = (GetTickCount() ^ (GetCurrentProcessId() << 12)) | 1;
    const wchar_t letters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring suffix(6, L'a');
        for (wchar_t& letter : suffix) {
            state = state * 1103515245u + 12345u;
            letter = letters[(state >> 16) % 36];
        }
        fresh = target + L"." + suffix + L".tmp";
        HANDLE file = OpenHost(fresh, GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

uint16_t WriteAll(HANDLE file, const uint8_t* bytes, uint32_t count) {
    uint32_t done = 0;
    while (done < count) {
        DWORD put = 0;
        if (!::WriteFile(file, bytes + done, count - done, &put, nullptr) || put == 0)
            return LastDosError();
        done += put;
    }
    return 0;
}

// Writes the old bytes of a file rewritten in place back; 0 or a DOS error.
uint16_t RestoreInPlace(OpenFileSlot& slot) {
    if (slot.createdInPlace) {
        CloseHandle(slot.file);
        slot.file = INVALID_HANDLE_VALUE;
        return DeleteFileW(slot.target.c_str()) ? 0 : LastDosError();
    }
    if (!MovePosition(slot.file, 0, FILE_BEGIN)) return LastDosError();
    if (uint16_t error = WriteAll(slot.file, Original, OriginalLength)) return error;
    if (!SetEndOfFile(slot.file) || !FlushFileBuffers(slot.file)) return LastDosError();
    return 0;
}

// Opens the file itself to be rewritten, keeping its bytes to put back; 0 or a DOS error.
uint16_t OpenInPlace(OpenFileSlot& slot, const char* name) {
    if (uint16_t fault = posix::AskHook(posix::FileOperation::Open, name)) return fault;
    if (OriginalSlot >= 0) return ErrorTooManyOpenFiles;
    slot.createdInPlace = false;
    HANDLE file = OpenHost(slot.target, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND) {
        file = OpenHost(slot.target, GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
        slot.createdInPlace = file != INVALID_HANDLE_VALUE;
    }
    if (file == INVALID_HANDLE_VALUE) return LastDosError();
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size) || size.QuadPart > static_cast<int64_t>(sizeof Original)) {
        // Too large to be put back after a failure: not rewritten at all.
        CloseHandle(file);
        return ErrorAccessDenied;
    }
    OriginalLength = 0;
    while (OriginalLength < static_cast<uint64_t>(size.QuadPart)) {
        DWORD got = 0;
        if (!::ReadFile(file, Original + OriginalLength, sizeof Original - OriginalLength, &got,
                        nullptr) ||
            got == 0)
            break;
        OriginalLength += got;
    }
    MovePosition(file, 0, FILE_BEGIN);
    slot.file = file;
    OriginalSlot = static_cast<int>(&slot - Slots);
    return 0;
}

// The fresh file in the target's place: ReplaceFileW keeps the old list's attributes and
// permissions; a first list has nothing to keep and is only renamed.
bool PutInPlace(const std::wstring& fresh, const std::wstring& target) {
    if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES &&
        ReplaceFileW(target.c_str(), fresh.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                     nullptr, nullptr))
        return true;
    return MoveFileExW(fresh.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// The program's output is the same bytes as on Linux: the C library's text mode would make
// the game's own "^C\r\n" after Ctrl-Break "^C\r\r\n".
const bool BinaryOutput = [] {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return true;
}();

} // namespace

uint16_t DosErrorForWin32(uint32_t win32Error) {
    switch (win32Error) {
    case ERROR_FILE_NOT_FOUND:
        return ErrorFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
        return ErrorPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES:
        return ErrorTooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
        return ErrorAccessDenied;
    case ERROR_INVALID_HANDLE:
        return ErrorInvalidHandle;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ErrorOutOfMemory;
    case ERROR_INVALID_PARAMETER:
        return ErrorInvalidAccess;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ErrorDiskWrite;
    default:
        return ErrorWriteFault;
    }
}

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

// The hook and the reset that posix_files.h declares for every desktop system.
namespace posix {

void SetOperationHook(OperationHook hook) {
    windows::Hook = hook;
}

uint16_t AskHook(FileOperation operation, const char* name) {
    return windows::Hook == nullptr ? 0 : windows::Hook(operation, name);
}

void CloseAllFiles() {
    windows::PrepareSlots();
    for (windows::OpenFileSlot& slot : windows::Slots) {
        if (slot.file == INVALID_HANDLE_VALUE) continue;
        CloseHandle(slot.file);
        // A program stopped in the middle of a save leaves no fresh file behind.
        if (slot.replacement && !slot.fresh.empty()) DeleteFileW(slot.fresh.c_str());
        windows::ReleaseSlot(slot);
    }
}

} // namespace posix

using posix::AskHook;
using posix::FileOperation;
using posix::ShortTransfer;

uint16_t OpenFile(const char* name, FileHandle& handle) {
    if (uint16_t fault = AskHook(FileOperation::Open, name)) return fault;
    if (IsFileInMemory(name)) return MemoryOpen(name, handle);
    return windows::OpenWith(name, GENERIC_READ | GENERIC_WRITE, handle);
}

uint16_t OpenFileForReading(const char* name, FileHandle& handle) {
    if (uint16_t fault = AskHook(FileOperation::Open, name)) return fault;
    if (IsFileInMemory(name)) return MemoryOpen(name, handle);
    return windows::OpenWith(name, GENERIC_READ, handle);
}

uint16_t CreateReplacement(const char* name, FileHandle& handle) {
    if (IsFileInMemory(name)) return MemoryCreateReplacement(name, handle);
    if (std::strlen(name) >= windows::NameBytes) return ErrorPathNotFound;
    windows::OpenFileSlot* slot = windows::FreeSlot();
    if (slot == nullptr) return ErrorTooManyOpenFiles;
    slot->target = windows::HostPath(name);
    windows::DropEveryReadAhead();
    HANDLE file = INVALID_HANDLE_VALUE;
    if (AskHook(FileOperation::Create, name) == 0)
        file = windows::CreateFresh(slot->target, slot->fresh);
    slot->createdInPlace = false;
    if (file != INVALID_HANDLE_VALUE) {
        handle = windows::TakeSlot(*slot, file, name);
    } else {
        // The folder may not be written (or the fresh file failed otherwise): the file itself.
        slot->fresh.clear();
        if (uint16_t error = windows::OpenInPlace(*slot, name)) return error;
        handle = windows::TakeSlot(*slot, slot->file, name);
    }
    slot->replacement = true;
    return 0;
}

uint16_t CommitReplacement(FileHandle handle) {
    if (IsMemoryHandle(handle)) return MemoryCommit(handle);
    windows::OpenFileSlot* slot = windows::SlotFor(handle);
    if (slot == nullptr || !slot->replacement) return ErrorInvalidHandle;
    uint16_t error = AskHook(FileOperation::Close, slot->name);
    if (slot->fresh.empty()) {
        // In place: cut what is left of a longer old file, or put the old bytes back.
        if (error == 0 && (!SetEndOfFile(slot->file) || !FlushFileBuffers(slot->file)))
            error = windows::LastDosError();
        if (error != 0) windows::RestoreInPlace(*slot);
        if (slot->file != INVALID_HANDLE_VALUE && !CloseHandle(slot->file) && error == 0)
            error = windows::LastDosError();
        windows::ReleaseSlot(*slot);
        return error;
    }
    // The new bytes must be on the disk before the name points at them.
    if (error == 0 && !FlushFileBuffers(slot->file)) error = windows::LastDosError();
    if (!CloseHandle(slot->file) && error == 0) error = windows::LastDosError();
    if (error == 0) error = AskHook(FileOperation::Rename, slot->name);
    if (error == 0 && !windows::PutInPlace(slot->fresh, slot->target))
        error = windows::LastDosError();
    if (error != 0) DeleteFileW(slot->fresh.c_str());
    windows::ReleaseSlot(*slot);
    return error;
}

uint16_t DiscardReplacement(FileHandle handle) {
    if (IsMemoryHandle(handle)) return MemoryDiscard(handle);
    windows::OpenFileSlot* slot = windows::SlotFor(handle);
    if (slot == nullptr || !slot->replacement) return ErrorInvalidHandle;
    windows::DropEveryReadAhead();
    uint16_t error = 0;
    if (slot->fresh.empty()) {
        error = windows::RestoreInPlace(*slot);
        if (slot->file != INVALID_HANDLE_VALUE) CloseHandle(slot->file);
    } else {
        CloseHandle(slot->file);
        if (!DeleteFileW(slot->fresh.c_str())) error = windows::LastDosError();
    }
    windows::ReleaseSlot(*slot);
    return error;
}

uint16_t ReadFile(FileHandle handle, void* buffer, uint16_t count, uint16_t& done) {
    if (IsMemoryHandle(handle)) return MemoryRead(handle, buffer, count, done);
    done = 0;
    windows::OpenFileSlot* slot = windows::SlotFor(handle);
    if (slot == nullptr) return ErrorInvalidHandle;
    uint16_t fault = AskHook(FileOperation::Read, slot->name);
    if (fault != 0 && fault != ShortTransfer) return fault;
    uint16_t wanted = fault == ShortTransfer ? static_cast<uint16_t>(count / 2) : count;
    auto* bytes = static_cast<uint8_t*>(buffer);
    uint8_t* ahead = windows::ReadAhead[slot - windows::Slots];
    while (done < wanted) {
        if (slot->aheadNext == slot->aheadEnd) {
            DWORD got = 0;
            if (!::ReadFile(slot->file, ahead, windows::ReadAheadBytes, &got, nullptr))
                return windows::LastDosError();
            if (got == 0) break;
            slot->aheadNext = 0;
            slot->aheadEnd = got;
        }
        uint32_t part = slot->aheadEnd - slot->aheadNext;
        if (part > static_cast<uint32_t>(wanted - done)) part = wanted - done;
        std::memcpy(bytes + done, ahead + slot->aheadNext, part);
        slot->aheadNext += part;
        done = static_cast<uint16_t>(done + part);
    }
    return 0;
}

uint16_t WriteFile(FileHandle handle, const void* buffer, uint16_t count, uint16_t& done) {
    if (IsMemoryHandle(handle)) return MemoryWrite(handle, buffer, count, done);
    done = 0;
    windows::OpenFileSlot* slot = windows::SlotFor(handle);
    if (slot == nullptr) return ErrorInvalidHandle;
    uint16_t fault = AskHook(FileOperation::Write, slot->name);
    if (fault != 0 && fault != ShortTransfer) return fault;
    windows::DropEveryReadAhead();
    uint16_t wanted = fault == ShortTransfer ? static_cast<uint16_t>(count / 2) : count;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    while (done < wanted) {
        DWORD put = 0;
        if (!::WriteFile(slot->file, bytes + done, wanted - done, &put, nullptr)) {
            DWORD error = GetLastError();
            // A full disk is a short write, as DOS reports it.
            if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) break;
            return windows::DosErrorForWin32(error);
        }
        if (put == 0) break;
        done = static_cast<uint16_t>(done + put);
    }
    return 0;
}

uint16_t SeekFile(FileHandle handle, uint32_t position) {
    if (IsMemoryHandle(handle)) return MemorySeek(handle, position);
    windows::OpenFileSlot* slot = windows::SlotFor(handle);
    if (slot == nullptr) return ErrorInvalidHandle;
    if (uint16_t fault = AskHook(FileOperation::Seek, slot->name)) return fault;
    slot->aheadNext = slot->aheadEnd = 0; // the seek is absolute: where the game sees it
    if (!windows::MovePosition(slot->file, position, FILE_BEGIN)) return windows::LastDosError();
    return 0;
}

uint16_t CloseFile(FileHandle handle) {
    if (IsMemoryHandle(handle)) return MemoryClose(handle);
    windows::OpenFileSlot* slot = windows::SlotFor(handle);
    if (slot == nullptr) return ErrorInvalidHandle;
    uint16_t fault = AskHook(FileOperation::Close, slot->name);
    // The handle goes either way, as a handle does after a failed DOS close.
    bool closed = CloseHandle(slot->file) != 0;
    uint16_t hostError = closed ? 0 : windows::LastDosError();
    windows::ReleaseSlot(*slot);
    return fault != 0 ? fault : hostError;
}

} // namespace platform
