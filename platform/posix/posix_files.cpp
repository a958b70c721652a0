// DOS handles over POSIX file descriptors, with a read-ahead for the data files.
#include "platform/posix/posix_files.h"

#include "platform/backend.h"
#include "platform/host/memory_file.h"
#include "platform/posix/posix_folders.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace posix {
namespace {

// DOS gives the first free handle from 5 on.
constexpr FileHandle FirstHandle = 5;

struct OpenFileSlot {
    int descriptor;       // -1 when free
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

// Forgets a slot's read-ahead and puts its descriptor back at the position the game sees, so a
// write, a seek or another handle's write meets the file as without it.
void DropReadAhead(OpenFileSlot& slot) {
    if (slot.descriptor >= 0 && slot.aheadNext < slot.aheadEnd)
        ::lseek(slot.descriptor, -static_cast<off_t>(slot.aheadEnd - slot.aheadNext), SEEK_CUR);
    slot.aheadNext = slot.aheadEnd = 0;
}

void PrepareSlots() {
    if (SlotsReady) return;
    for (OpenFileSlot& slot : Slots)
        slot.descriptor = -1;
    SlotsReady = true;
}

OpenFileSlot* SlotFor(FileHandle handle) {
    PrepareSlots();
    if (handle < FirstHandle || handle >= FirstHandle + MaxOpenFiles) return nullptr;
    OpenFileSlot* slot = &Slots[handle - FirstHandle];
    return slot->descriptor < 0 ? nullptr : slot;
}

// Whether a name is one of the installed game's data files, which the package owns.
bool InstalledData(const char* name) {
    const Folders& folders = FoldersInUse();
    return folders.dataInstalled && std::strchr(name, '/') == nullptr &&
           std::strcmp(name, ScoresFileName) != 0;
}

// Opens a file the game names. Only a regular file is opened: a FIFO would block the open or
// the read until someone writes into it, and a device or a folder is no file of the game's.
// The open itself does not wait (O_NONBLOCK), and the file's kind is looked at before any read.
uint16_t OpenWith(const char* name, int flags, FileHandle& handle) {
    if (std::strlen(name) >= PathBytes) {
        NoteFileInUse(name, name, FileCause::NameTooLong, "", false);
        return ErrorPathNotFound;
    }
    if (FreeIndex() < 0) return ErrorTooManyOpenFiles;
    char host[PathBytes];
    if (uint16_t error = HostName(name, host)) return error;
    int descriptor = ::open(host, flags | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        int hostError = errno;
        NoteFailure(name, host, hostError);
        uint16_t error = ErrorForPath(host, hostError);
        if (error == ErrorFileNotFound && flags == O_RDWR) ListMissing(name);
        return error;
    }
    struct stat status;
    uint16_t error = ErrorNone;
    if (::fstat(descriptor, &status) != 0) {
        NoteFailure(name, host, errno);
        error = DosErrorFor(errno);
    } else if (!S_ISREG(status.st_mode)) {
        NoteFileInUse(name, host, FileCause::NotRegular, "", InstalledData(name));
        error = ErrorAccessDenied;
    } else {
        NoteFileInUse(name, host, FileCause::None, "", InstalledData(name));
        ::fcntl(descriptor, F_SETFL, flags);
        if (flags == O_RDWR) error = ListOpened(name, host, descriptor);
    }
    if (error != 0) {
        ::close(descriptor);
        return error;
    }
    handle = TakeHandle(descriptor, name, host);
    return ErrorNone;
}

// The nearest folder above a path that exists, into out; false when none does.
bool NearestFolder(const char* path, char (&out)[PathBytes]) {
    std::snprintf(out, PathBytes, "%s", path);
    for (;;) {
        char* slash = std::strrchr(out, '/');
        if (slash == nullptr) {
            std::snprintf(out, PathBytes, ".");
        } else if (slash == out) {
            out[1] = 0;
        } else {
            *slash = 0;
        }
        struct stat status;
        if (::stat(out, &status) == 0) return S_ISDIR(status.st_mode);
        if (slash == nullptr || slash == out) return false;
    }
}

} // namespace

uint16_t DosErrorFor(int hostError) {
    switch (hostError) {
    case ENOENT:
        return ErrorFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return ErrorPathNotFound;
    case EMFILE:
    case ENFILE:
        return ErrorTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
        return ErrorAccessDenied;
    case EBADF:
        return ErrorInvalidHandle;
    case ENOMEM:
        return ErrorOutOfMemory;
    case EINVAL:
        return ErrorInvalidAccess;
    case ENOSPC:
    case EDQUOT:
        return ErrorDiskWrite;
    default:
        return ErrorWriteFault;
    }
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

uint16_t ErrorForPath(const char* path, int hostError) {
    if (hostError != ENOENT) return DosErrorFor(hostError);
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr || slash == path) return ErrorFileNotFound;
    char folder[PathBytes];
    std::snprintf(folder, sizeof folder, "%.*s", static_cast<int>(slash - path), path);
    return ::access(folder, F_OK) == 0 ? ErrorFileNotFound : ErrorPathNotFound;
}

int FreeIndex() {
    PrepareSlots();
    for (int index = 0; index < MaxOpenFiles; ++index)
        if (Slots[index].descriptor < 0) return index;
    return -1;
}

FileHandle TakeHandle(int descriptor, const char* name, const char* path) {
    int index = FreeIndex();
    if (index < 0) return 0;
    OpenFileSlot& slot = Slots[index];
    slot.descriptor = descriptor;
    slot.aheadNext = slot.aheadEnd = 0;
    std::snprintf(slot.name, PathBytes, "%s", name);
    std::snprintf(slot.path, PathBytes, "%s", path);
    return static_cast<FileHandle>(FirstHandle + index);
}

void NoteFailure(const char* name, const char* path, int hostError) {
    FileCause cause = FileCause::None;
    char where[PathBytes] = "";
    struct stat status;
    if (hostError == ENAMETOOLONG) {
        cause = FileCause::NameTooLong;
    } else if (hostError == ENOTDIR) {
        cause = FileCause::PathThroughFile;
    } else if (hostError == EISDIR) {
        cause = FileCause::NotRegular;
    } else if (hostError == ENOENT || hostError == EACCES || hostError == EPERM ||
               hostError == EROFS) {
        // A file that is not there and cannot be made: the folder on the way that stops it.
        bool missing = ::lstat(path, &status) != 0 && errno == ENOENT;
        if (missing && NearestFolder(path, where) && ::access(where, W_OK) != 0)
            cause = FileCause::FolderNotWritable;
        else
            where[0] = 0;
    }
    NoteFileInUse(name, path, cause, where, InstalledData(name));
}

int IndexOf(FileHandle handle) {
    return SlotFor(handle) == nullptr ? -1 : handle - FirstHandle;
}

int DescriptorOf(FileHandle handle) {
    OpenFileSlot* slot = SlotFor(handle);
    return slot == nullptr ? -1 : slot->descriptor;
}

const char* NameOf(FileHandle handle) {
    OpenFileSlot* slot = SlotFor(handle);
    return slot == nullptr ? "" : slot->name;
}

void ReleaseHandle(FileHandle handle) {
    if (OpenFileSlot* slot = SlotFor(handle)) {
        slot->descriptor = -1;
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
        if (slot.descriptor >= 0) ::close(slot.descriptor);
        slot.descriptor = -1;
        slot.aheadNext = slot.aheadEnd = 0;
    }
}

} // namespace posix

using posix::AskHook;
using posix::FileOperation;
using posix::ShortTransfer;

uint16_t OpenFile(const char* name, FileHandle& handle) {
    if (uint16_t fault = AskHook(FileOperation::Open, name)) return fault;
    if (IsFileInMemory(name)) return MemoryOpen(name, handle);
    return posix::OpenWith(name, O_RDWR, handle);
}

uint16_t OpenFileForReading(const char* name, FileHandle& handle) {
    if (uint16_t fault = AskHook(FileOperation::Open, name)) return fault;
    if (IsFileInMemory(name)) return MemoryOpen(name, handle);
    return posix::OpenWith(name, O_RDONLY, handle);
}

uint16_t ReadFile(FileHandle handle, void* buffer, uint16_t count, uint16_t& done) {
    if (IsMemoryHandle(handle)) return MemoryRead(handle, buffer, count, done);
    done = 0;
    posix::OpenFileSlot* slot = posix::SlotFor(handle);
    if (slot == nullptr) return ErrorInvalidHandle;
    uint16_t fault = AskHook(FileOperation::Read, slot->name);
    if (fault != 0 && fault != ShortTransfer) return fault;
    uint16_t wanted = fault == ShortTransfer ? static_cast<uint16_t>(count / 2) : count;
    auto* bytes = static_cast<uint8_t*>(buffer);
    uint8_t* ahead = posix::ReadAhead[slot - posix::Slots];
    while (done < wanted) {
        if (slot->aheadNext == slot->aheadEnd) {
            ssize_t got = ::read(slot->descriptor, ahead, posix::ReadAheadBytes);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                posix::NoteFailure(slot->name, slot->path, errno);
                return posix::DosErrorFor(errno);
            }
            if (got == 0) break;
            slot->aheadNext = 0;
            slot->aheadEnd = static_cast<uint32_t>(got);
        }
        uint32_t part = slot->aheadEnd - slot->aheadNext;
        if (part > static_cast<uint32_t>(wanted - done)) part = wanted - done;
        std::memcpy(bytes + done, ahead + slot->aheadNext, part);
        slot->aheadNext += part;
        done = static_cast<uint16_t>(done + part);
    }
    // A read that ends too soon fails in the caller, which reports this file.
    if (done < count)
        NoteFileInUse(slot->name, slot->path, FileCause::None, "",
                      posix::InstalledData(slot->name));
    return ErrorNone;
}

uint16_t WriteFile(FileHandle handle, const void* buffer, uint16_t count, uint16_t& done) {
    if (IsMemoryHandle(handle)) return MemoryWrite(handle, buffer, count, done);
    done = 0;
    posix::OpenFileSlot* slot = posix::SlotFor(handle);
    if (slot == nullptr) return ErrorInvalidHandle;
    uint16_t fault = AskHook(FileOperation::Write, slot->name);
    if (fault != 0 && fault != ShortTransfer) return fault;
    posix::DropEveryReadAhead();
    uint16_t wanted = fault == ShortTransfer ? static_cast<uint16_t>(count / 2) : count;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    while (done < wanted) {
        ssize_t put = ::write(slot->descriptor, bytes + done, wanted - done);
        if (put < 0 && errno == EINTR) continue;
        // A full disk is a short write, as DOS reports it.
        if (put < 0 && (errno == ENOSPC || errno == EDQUOT)) break;
        if (put < 0) {
            posix::NoteFailure(slot->name, slot->path, errno);
            return posix::DosErrorFor(errno);
        }
        done = static_cast<uint16_t>(done + put);
    }
    return ErrorNone;
}

uint16_t SeekFile(FileHandle handle, uint32_t position) {
    if (IsMemoryHandle(handle)) return MemorySeek(handle, position);
    posix::OpenFileSlot* slot = posix::SlotFor(handle);
    if (slot == nullptr) return ErrorInvalidHandle;
    if (uint16_t fault = AskHook(FileOperation::Seek, slot->name)) return fault;
    slot->aheadNext = slot->aheadEnd = 0; // the seek is absolute: where the game sees it
    if (::lseek(slot->descriptor, static_cast<off_t>(position), SEEK_SET) < 0)
        return posix::DosErrorFor(errno);
    return ErrorNone;
}

uint16_t CloseFile(FileHandle handle) {
    if (IsMemoryHandle(handle)) return MemoryClose(handle);
    posix::OpenFileSlot* slot = posix::SlotFor(handle);
    // A replacement ends by its commit or its discard, never by a plain close.
    if (slot == nullptr || posix::IsReplacement(handle)) return ErrorInvalidHandle;
    uint16_t fault = AskHook(FileOperation::Close, slot->name);
    // The descriptor goes either way, as a handle does after a failed DOS close.
    int result = ::close(slot->descriptor);
    int hostError = errno;
    posix::ReleaseHandle(handle);
    if (fault != 0) return fault;
    if (result < 0) return posix::DosErrorFor(hostError);
    return ErrorNone;
}

} // namespace platform
