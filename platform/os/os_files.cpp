// DOS handles over the system's files, with a read-ahead for the data files: the same on every
// system, over the calls of os_system.h.
#include "platform/os/os_files.h"

#include "platform/backend.h"
#include "platform/host/memory_file.h"
#include "platform/os/os_folders.h"
#include "platform/os/os_system.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace platform {
namespace os {
namespace {

// DOS gives the first free handle from 5 on.
constexpr FileHandle FirstHandle = 5;

struct OpenFileSlot {
    SystemFile file;      // NoFile when free
    char name[PathBytes]; // as the game gave it: the hook and the fault plan know files by it
    char path[PathBytes]; // the host's, for the report of a failure
    uint32_t aheadNext;   // the next byte of the read-ahead to hand out
    uint32_t aheadEnd;    // where the read-ahead's bytes end
};
OpenFileSlot Slots[MaxOpenFiles];
bool SlotsReady = false;

// Reads go through a read-ahead of up to a whole picture file (64004 bytes), so a picture read
// row by row costs one system call instead of two hundred. Only the slots in use touch theirs.
constexpr uint32_t ReadAheadBytes = 65536;
uint8_t ReadAhead[MaxOpenFiles][ReadAheadBytes];

OperationHook Hook = nullptr;

// Forgets a slot's read-ahead and puts its file back at the position the game sees, so a
// write, a seek or another handle's write meets the file as without it.
void DropReadAhead(OpenFileSlot& slot) {
    if (slot.file != NoFile && slot.aheadNext < slot.aheadEnd)
        MoveTo(slot.file, -static_cast<int64_t>(slot.aheadEnd - slot.aheadNext), false);
    slot.aheadNext = slot.aheadEnd = 0;
}

void PrepareSlots() {
    if (SlotsReady) return;
    for (OpenFileSlot& slot : Slots)
        slot.file = NoFile;
    SlotsReady = true;
}

OpenFileSlot* SlotFor(FileHandle handle) {
    PrepareSlots();
    if (handle < FirstHandle || handle >= FirstHandle + MaxOpenFiles) return nullptr;
    OpenFileSlot* slot = &Slots[handle - FirstHandle];
    return slot->file == NoFile ? nullptr : slot;
}

// Whether a name is one of the installed game's data files, which the package owns.
bool InstalledData(const char* name) {
    return FoldersInUse().dataInstalled && IsBareName(name) &&
           std::strcmp(name, ScoresFileName) != 0;
}

// Opens a file the game names. Only a regular file is opened: a FIFO would block the open or
// the read until someone writes into it, and a device or a folder is no file of the game's.
uint16_t OpenWith(const char* name, bool writable, FileHandle& handle) {
    if (std::strlen(name) >= PathBytes) {
        NoteFileInUse(name, name, FileCause::NameTooLong, "", false);
        return ErrorPathNotFound;
    }
    if (FreeIndex() < 0) return ErrorTooManyOpenFiles;
    char host[PathBytes];
    if (uint16_t error = HostName(name, host)) return error;
    SystemFile file = NoFile;
    if (int failed = OpenExisting(host, writable, file)) {
        NoteFailure(name, host, failed);
        uint16_t error = ErrorForPath(host, failed);
        if (error == ErrorFileNotFound && writable) ListMissing(name);
        return error;
    }
    FileFacts facts;
    uint16_t error = ErrorNone;
    if (int failed = FactsOf(file, facts)) {
        NoteFailure(name, host, failed);
        error = DosErrorFor(failed);
    } else if (!facts.regular) {
        NoteFileInUse(name, host, FileCause::NotRegular, "", InstalledData(name));
        error = ErrorAccessDenied;
    } else {
        NoteFileInUse(name, host, FileCause::None, "", InstalledData(name));
        if (writable) error = ListOpened(name, host, file);
    }
    if (error != 0) {
        Close(file);
        return error;
    }
    handle = TakeHandle(file, name, host);
    return ErrorNone;
}

} // namespace

uint16_t DosErrorFor(int hostError) {
    for (uint32_t i = 0; i < HostErrorCount; ++i)
        if (HostErrors[i].host == hostError) return HostErrors[i].dos;
    return ErrorWriteFault;
}

void SetOperationHook(OperationHook hook) {
    Hook = hook;
}

uint16_t AskHook(FileOperation operation, const char* name) {
    if (Hook == nullptr) return ErrorNone;
    return Hook(operation, name);
}

uint16_t HostName(const char* name, char (&path)[PathBytes]) {
    const Folders& folders = FoldersInUse();
    std::string found = HostPathFor(folders, name);
    if (folders.noHome && std::strcmp(name, ScoresFileName) == 0) {
        // No home to keep the list in: the report says where it could not go.
        NoteFileInUse(name, found.c_str(), FileCause::NoHome, "", false);
        return ErrorPathNotFound;
    }
    if (found.size() >= PathBytes) {
        NoteFileInUse(name, found.c_str(), FileCause::NameTooLong, "", false);
        return ErrorPathNotFound;
    }
    std::snprintf(path, PathBytes, "%s", found.c_str());
    return ErrorNone;
}

void NoteFailure(const char* name, const char* path, int hostError) {
    char where[PathBytes] = "";
    FileCause cause = CauseOfFailure(path, hostError, where);
    NoteFileInUse(name, path, cause, where, InstalledData(name));
}

int FreeIndex() {
    PrepareSlots();
    for (int index = 0; index < MaxOpenFiles; ++index)
        if (Slots[index].file == NoFile) return index;
    return -1;
}

FileHandle TakeHandle(SystemFile file, const char* name, const char* path) {
    int index = FreeIndex();
    if (index < 0) return 0;
    OpenFileSlot& slot = Slots[index];
    slot.file = file;
    slot.aheadNext = slot.aheadEnd = 0;
    std::snprintf(slot.name, PathBytes, "%s", name);
    std::snprintf(slot.path, PathBytes, "%s", path);
    return static_cast<FileHandle>(FirstHandle + index);
}

int IndexOf(FileHandle handle) {
    return SlotFor(handle) == nullptr ? -1 : handle - FirstHandle;
}

SystemFile FileOf(FileHandle handle) {
    OpenFileSlot* slot = SlotFor(handle);
    return slot == nullptr ? NoFile : slot->file;
}

const char* NameOf(FileHandle handle) {
    OpenFileSlot* slot = SlotFor(handle);
    return slot == nullptr ? "" : slot->name;
}

void ReleaseHandle(FileHandle handle) {
    if (OpenFileSlot* slot = SlotFor(handle)) {
        slot->file = NoFile;
        slot->aheadNext = slot->aheadEnd = 0;
    }
}

void DropEveryReadAhead() {
    for (OpenFileSlot& slot : Slots)
        DropReadAhead(slot);
}

void CloseAllFiles() {
    PrepareSlots();
    // A program stopped in the middle of a save leaves no fresh file behind.
    DiscardEveryReplacement();
    for (OpenFileSlot& slot : Slots) {
        if (slot.file != NoFile) Close(slot.file);
        slot.file = NoFile;
        slot.aheadNext = slot.aheadEnd = 0;
    }
}

} // namespace os

using os::AskHook;
using os::FileOperation;
using os::ShortTransfer;

uint16_t OpenFile(const char* name, FileHandle& handle) {
    if (uint16_t fault = AskHook(FileOperation::Open, name)) return fault;
    if (IsFileInMemory(name)) return MemoryOpen(name, handle);
    return os::OpenWith(name, true, handle);
}

uint16_t OpenFileForReading(const char* name, FileHandle& handle) {
    if (uint16_t fault = AskHook(FileOperation::Open, name)) return fault;
    if (IsFileInMemory(name)) return MemoryOpen(name, handle);
    return os::OpenWith(name, false, handle);
}

uint16_t ReadFile(FileHandle handle, void* buffer, uint16_t count, uint16_t& done) {
    if (IsMemoryHandle(handle)) return MemoryRead(handle, buffer, count, done);
    done = 0;
    os::OpenFileSlot* slot = os::SlotFor(handle);
    if (slot == nullptr) return ErrorInvalidHandle;
    uint16_t fault = AskHook(FileOperation::Read, slot->name);
    if (fault != 0 && fault != ShortTransfer) return fault;
    uint16_t wanted = fault == ShortTransfer ? static_cast<uint16_t>(count / 2) : count;
    auto* bytes = static_cast<uint8_t*>(buffer);
    uint8_t* ahead = os::ReadAhead[slot - os::Slots];
    while (done < wanted) {
        if (slot->aheadNext == slot->aheadEnd) {
            uint32_t got = 0;
            if (int failed = os::ReadSome(slot->file, ahead, os::ReadAheadBytes, got)) {
                os::NoteFailure(slot->name, slot->path, failed);
                return os::DosErrorFor(failed);
            }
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
    // A read that ends too soon fails in the caller, which reports this file.
    if (done < count)
        NoteFileInUse(slot->name, slot->path, FileCause::None, "", os::InstalledData(slot->name));
    return ErrorNone;
}

uint16_t WriteFile(FileHandle handle, const void* buffer, uint16_t count, uint16_t& done) {
    if (IsMemoryHandle(handle)) return MemoryWrite(handle, buffer, count, done);
    done = 0;
    os::OpenFileSlot* slot = os::SlotFor(handle);
    if (slot == nullptr) return ErrorInvalidHandle;
    uint16_t fault = AskHook(FileOperation::Write, slot->name);
    if (fault != 0 && fault != ShortTransfer) return fault;
    os::DropEveryReadAhead();
    uint16_t wanted = fault == ShortTransfer ? static_cast<uint16_t>(count / 2) : count;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    while (done < wanted) {
        uint32_t put = 0;
        if (int failed = os::WriteSome(slot->file, bytes + done, wanted - done, put)) {
            os::NoteFailure(slot->name, slot->path, failed);
            return os::DosErrorFor(failed);
        }
        // A full disk is a short write, as DOS reports it.
        if (put == 0) break;
        done = static_cast<uint16_t>(done + put);
    }
    return ErrorNone;
}

uint16_t SeekFile(FileHandle handle, uint32_t position) {
    if (IsMemoryHandle(handle)) return MemorySeek(handle, position);
    os::OpenFileSlot* slot = os::SlotFor(handle);
    if (slot == nullptr) return ErrorInvalidHandle;
    if (uint16_t fault = AskHook(FileOperation::Seek, slot->name)) return fault;
    slot->aheadNext = slot->aheadEnd = 0; // the seek is absolute: where the game sees it
    if (int failed = os::MoveTo(slot->file, position, true)) return os::DosErrorFor(failed);
    return ErrorNone;
}

uint16_t CloseFile(FileHandle handle) {
    if (IsMemoryHandle(handle)) return MemoryClose(handle);
    os::OpenFileSlot* slot = os::SlotFor(handle);
    // A replacement ends by its commit or its discard, never by a plain close.
    if (slot == nullptr || os::IsReplacement(handle)) return ErrorInvalidHandle;
    uint16_t fault = AskHook(FileOperation::Close, slot->name);
    // The file goes either way, as a handle does after a failed DOS close.
    int failed = os::Close(slot->file);
    os::ReleaseHandle(handle);
    if (fault != 0) return fault;
    if (failed != 0) return os::DosErrorFor(failed);
    return ErrorNone;
}

} // namespace platform
