// DOS handles over POSIX file descriptors.
#include "platform/posix/posix_files.h"

#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace posix {
namespace {

// DOS gives the first free handle from 5 on; 15 files may be open at once.
constexpr FileHandle FirstHandle = 5;
constexpr int MaxOpen = 15;
constexpr int NameBytes = 256;

struct OpenFileSlot {
    int descriptor; // -1 when free
    char name[NameBytes];
    uint32_t aheadNext; // the next byte of the read-ahead to hand out
    uint32_t aheadEnd;  // where the read-ahead's bytes end
};
OpenFileSlot Slots[MaxOpen];
bool SlotsReady = false;

// Reads go through a read-ahead of up to a whole picture file (64004 bytes), so a picture read
// row by row costs one system call instead of two hundred. Only the slots in use touch theirs.
constexpr uint32_t ReadAheadBytes = 65536;
uint8_t ReadAhead[MaxOpen][ReadAheadBytes];

// Forgets a slot's read-ahead and puts its descriptor back at the position the game sees, so a
// write, a seek or another handle's write meets the file as without it.
void DropReadAhead(OpenFileSlot& slot) {
    if (slot.descriptor >= 0 && slot.aheadNext < slot.aheadEnd)
        ::lseek(slot.descriptor, -static_cast<off_t>(slot.aheadEnd - slot.aheadNext), SEEK_CUR);
    slot.aheadNext = slot.aheadEnd = 0;
}

// Before anything changes a file: no slot may hand out bytes read before the change.
void DropEveryReadAhead() {
    for (OpenFileSlot& slot : Slots)
        DropReadAhead(slot);
}

OperationHook Hook = nullptr;

void PrepareSlots() {
    if (SlotsReady) return;
    for (OpenFileSlot& slot : Slots)
        slot.descriptor = -1;
    SlotsReady = true;
}

// Asks the hook, when one is set, whether the operation goes ahead.
uint16_t AskHook(FileOperation operation, const char* name, const char* otherName = nullptr) {
    return Hook == nullptr ? 0 : Hook(operation, name, otherName);
}

OpenFileSlot* SlotFor(FileHandle handle) {
    PrepareSlots();
    if (handle < FirstHandle || handle >= FirstHandle + MaxOpen) return nullptr;
    OpenFileSlot* slot = &Slots[handle - FirstHandle];
    return slot->descriptor < 0 ? nullptr : slot;
}

// DOS tells a missing folder (3) from a missing file (2); POSIX says ENOENT for both.
uint16_t ErrorForPath(const char* name, int hostError) {
    if (hostError != ENOENT) return DosErrorFor(hostError);
    const char* slash = std::strrchr(name, '/');
    if (slash == nullptr || slash == name) return 2;
    char folder[NameBytes];
    std::snprintf(folder, sizeof folder, "%.*s", static_cast<int>(slash - name), name);
    return ::access(folder, F_OK) == 0 ? 2 : 3;
}

uint16_t OpenWith(const char* name, int flags, FileHandle& handle) {
    PrepareSlots();
    if (std::strlen(name) >= NameBytes) return 3;
    for (int i = 0; i < MaxOpen; ++i) {
        if (Slots[i].descriptor >= 0) continue;
        int descriptor = ::open(name, flags | O_CLOEXEC, 0644);
        if (descriptor < 0) return ErrorForPath(name, errno);
        Slots[i].descriptor = descriptor;
        Slots[i].aheadNext = Slots[i].aheadEnd = 0;
        std::snprintf(Slots[i].name, NameBytes, "%s", name);
        handle = static_cast<FileHandle>(FirstHandle + i);
        return 0;
    }
    return 4;
}

} // namespace

uint16_t DosErrorFor(int hostError) {
    switch (hostError) {
    case ENOENT:
        return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return 3;
    case EMFILE:
    case ENFILE:
        return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
        return 5;
    case EBADF:
        return 6;
    case ENOMEM:
        return 8;
    case EINVAL:
        return 12;
    case ENOSPC:
    case EDQUOT:
        return 101;
    default:
        return 29;
    }
}

void SetOperationHook(OperationHook hook) {
    Hook = hook;
}

void CloseAllFiles() {
    PrepareSlots();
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
    return posix::OpenWith(name, O_RDWR, handle);
}

uint16_t CreateFile(const char* name, FileHandle& handle) {
    if (uint16_t fault = AskHook(FileOperation::Create, name)) return fault;
    posix::DropEveryReadAhead();
    return posix::OpenWith(name, O_RDWR | O_CREAT | O_TRUNC, handle);
}

uint16_t ReadFile(FileHandle handle, void* buffer, uint16_t count, uint16_t& done) {
    done = 0;
    posix::OpenFileSlot* slot = posix::SlotFor(handle);
    if (slot == nullptr) return 6;
    uint16_t fault = AskHook(FileOperation::Read, slot->name);
    if (fault != 0 && fault != ShortTransfer) return fault;
    uint16_t wanted = fault == ShortTransfer ? static_cast<uint16_t>(count / 2) : count;
    auto* bytes = static_cast<uint8_t*>(buffer);
    uint8_t* ahead = posix::ReadAhead[slot - posix::Slots];
    while (done < wanted) {
        if (slot->aheadNext == slot->aheadEnd) {
            ssize_t got = ::read(slot->descriptor, ahead, posix::ReadAheadBytes);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return posix::DosErrorFor(errno);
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
    return 0;
}

uint16_t WriteFile(FileHandle handle, const void* buffer, uint16_t count, uint16_t& done) {
    done = 0;
    posix::OpenFileSlot* slot = posix::SlotFor(handle);
    if (slot == nullptr) return 6;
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
        if (put < 0) return posix::DosErrorFor(errno);
        done = static_cast<uint16_t>(done + put);
    }
    return 0;
}

uint16_t SeekFile(FileHandle handle, uint32_t position) {
    posix::OpenFileSlot* slot = posix::SlotFor(handle);
    if (slot == nullptr) return 6;
    if (uint16_t fault = AskHook(FileOperation::Seek, slot->name)) return fault;
    slot->aheadNext = slot->aheadEnd = 0; // the seek is absolute: where the game sees it
    if (::lseek(slot->descriptor, static_cast<off_t>(position), SEEK_SET) < 0)
        return posix::DosErrorFor(errno);
    return 0;
}

uint16_t CloseFile(FileHandle handle) {
    posix::OpenFileSlot* slot = posix::SlotFor(handle);
    if (slot == nullptr) return 6;
    uint16_t fault = AskHook(FileOperation::Close, slot->name);
    // The descriptor goes either way, as a handle does after a failed DOS close.
    int result = ::close(slot->descriptor);
    int hostError = errno;
    slot->descriptor = -1;
    slot->aheadNext = slot->aheadEnd = 0;
    if (fault != 0) return fault;
    return result < 0 ? posix::DosErrorFor(hostError) : 0;
}

uint16_t RenameFile(const char* from, const char* to) {
    if (uint16_t fault = AskHook(FileOperation::Rename, from, to)) return fault;
    posix::DropEveryReadAhead();
    // The new contents must be on the disk before the name points at them.
    int descriptor = ::open(from, O_RDONLY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
    if (::rename(from, to) < 0) return posix::DosErrorFor(errno);
    return 0;
}

uint16_t DeleteFile(const char* name) {
    posix::DropEveryReadAhead();
    if (::unlink(name) < 0) return posix::DosErrorFor(errno);
    return 0;
}

} // namespace platform
