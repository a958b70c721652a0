// DOS handles over POSIX file descriptors.
#include "platform/posix/posix_files.h"

#include "platform/posix/posix_folders.h"

#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace posix {
namespace {

// DOS gives the first free handle from 5 on; 15 files may be open at once.
constexpr FileHandle FirstHandle = 5;
constexpr int MaxOpen = 15;
constexpr int NameBytes = 256;

struct OpenFileSlot {
    int descriptor;       // -1 when free
    char name[NameBytes]; // as the game gave it: the hook and the fault plan know files by it
    uint32_t aheadNext;   // the next byte of the read-ahead to hand out
    uint32_t aheadEnd;    // where the read-ahead's bytes end
    // A replacement: the file it takes the place of, and the fresh file it is written to
    // (empty when the file itself is rewritten in place).
    bool replacement;
    bool createdInPlace; // in place, the file did not exist before
    char target[NameBytes];
    char fresh[NameBytes];
};
OpenFileSlot Slots[MaxOpen];
bool SlotsReady = false;

// The bytes of the one file being rewritten in place, as they were, to put back after a failure.
uint8_t Original[65536];
uint32_t OriginalLength = 0;
int OriginalSlot = -1;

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
    for (OpenFileSlot& slot : Slots) {
        slot.descriptor = -1;
        slot.replacement = false;
    }
    SlotsReady = true;
}

void ReleaseSlot(OpenFileSlot& slot) {
    slot.descriptor = -1;
    slot.aheadNext = slot.aheadEnd = 0;
    slot.replacement = false;
    if (OriginalSlot == &slot - Slots) OriginalSlot = -1;
}

// The host's name for a file that the game names; every operation goes through here: the
// folder chosen for the bare name, and the name found there in any case (posix_folders.h).
// 0, or 3 (path not found) for a path too long to keep.
uint16_t HostName(const char* name, char (&out)[NameBytes]) {
    std::string path = HostPathFor(FoldersInUse(), name);
    if (path.size() >= NameBytes) return 3;
    std::snprintf(out, NameBytes, "%s", path.c_str());
    return 0;
}

// The file a path stands for: itself, or the end of its chain of symbolic links, so that a list
// linked into another folder is saved there and the link stays a link. 0 or a DOS error.
uint16_t FollowLinks(const char* path, char (&out)[NameBytes]) {
    std::snprintf(out, NameBytes, "%s", path);
    for (int hop = 0; hop < 40; ++hop) {
        char link[NameBytes];
        ssize_t length = ::readlink(out, link, sizeof link - 1);
        if (length < 0) return 0; // not a link (or not there): the path itself
        link[length] = 0;
        const char* slash = std::strrchr(out, '/');
        char next[NameBytes];
        int written = link[0] == '/' || slash == nullptr
                          ? std::snprintf(next, sizeof next, "%s", link)
                          : std::snprintf(next, sizeof next, "%.*s/%s",
                                          static_cast<int>(slash - out), out, link);
        if (written < 0 || written >= NameBytes) return 3;
        std::memcpy(out, next, sizeof next);
    }
    return 3;
}

// Creates a file beside the target under a name that no file has, exclusively, so that no file
// of the player's, and no other copy of the game saving at the same moment, is ever touched.
int CreateFresh(const char* target, mode_t mode, char (&fresh)[NameBytes]) {
    static uint32_t state = 0;
    if (state == 0) {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        state =
            (static_cast<uint32_t>(now.tv_nsec) ^ (static_cast<uint32_t>(::getpid()) << 12)) | 1;
    }
    const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[7];
        for (char& letter : suffix) {
            state = state * 1103515245u + 12345u;
            letter = letters[(state >> 16) % 36];
        }
        suffix[6] = 0;
        int written = std::snprintf(fresh, NameBytes, "%s.%s.tmp", target, suffix);
        if (written < 0 || written >= NameBytes) {
            errno = ENAMETOOLONG;
            return -1;
        }
        int descriptor = ::open(fresh, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
    }
    errno = EEXIST;
    return -1;
}

// The fresh file takes the permission bits, owner and group of the file it replaces, as far as
// the player may set them; a first file keeps the bits it was created with.
void CarryOver(int descriptor, const char* target) {
    struct stat status;
    if (::stat(target, &status) != 0) return;
    if (::fchown(descriptor, status.st_uid, status.st_gid) != 0 &&
        ::fchown(descriptor, static_cast<uid_t>(-1), status.st_gid) != 0) {
        // The group is one the player is not in: the fresh file keeps the player's.
    }
    ::fchmod(descriptor, status.st_mode & 07777);
}

// Writes the old bytes of a file rewritten in place back; 0 or a DOS error.
uint16_t RestoreInPlace(OpenFileSlot& slot) {
    if (slot.createdInPlace) return ::unlink(slot.target) == 0 ? 0 : DosErrorFor(errno);
    uint32_t done = 0;
    while (done < OriginalLength) {
        ssize_t put = ::pwrite(slot.descriptor, Original + done, OriginalLength - done, done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return DosErrorFor(errno);
        done += static_cast<uint32_t>(put);
    }
    if (::ftruncate(slot.descriptor, OriginalLength) != 0 || ::fsync(slot.descriptor) != 0)
        return DosErrorFor(errno);
    return 0;
}

// Asks the hook, when one is set, whether the operation goes ahead.
uint16_t AskHook(FileOperation operation, const char* name) {
    return Hook == nullptr ? 0 : Hook(operation, name);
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

OpenFileSlot* FreeSlot() {
    PrepareSlots();
    for (OpenFileSlot& slot : Slots)
        if (slot.descriptor < 0) return &slot;
    return nullptr;
}

// Takes a slot for a descriptor just opened for the game's name.
FileHandle TakeSlot(OpenFileSlot& slot, int descriptor, const char* name) {
    slot.descriptor = descriptor;
    slot.aheadNext = slot.aheadEnd = 0;
    slot.replacement = false;
    std::snprintf(slot.name, NameBytes, "%s", name);
    return static_cast<FileHandle>(FirstHandle + (&slot - Slots));
}

uint16_t OpenWith(const char* name, int flags, FileHandle& handle) {
    if (std::strlen(name) >= NameBytes) return 3;
    OpenFileSlot* slot = FreeSlot();
    if (slot == nullptr) return 4;
    char host[NameBytes];
    if (uint16_t error = HostName(name, host)) return error;
    int descriptor = ::open(host, flags | O_CLOEXEC);
    if (descriptor < 0) return ErrorForPath(host, errno);
    handle = TakeSlot(*slot, descriptor, name);
    return 0;
}

// Opens the file itself to be rewritten, keeping its bytes to put back; 0 or a DOS error.
uint16_t OpenInPlace(OpenFileSlot& slot, const char* name) {
    if (uint16_t fault = AskHook(FileOperation::Open, name)) return fault;
    if (OriginalSlot >= 0) return 4;
    slot.createdInPlace = false;
    int descriptor = ::open(slot.target, O_RDWR | O_CLOEXEC);
    if (descriptor < 0 && errno == ENOENT) {
        descriptor = ::open(slot.target, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        slot.createdInPlace = descriptor >= 0;
    }
    if (descriptor < 0) return ErrorForPath(slot.target, errno);
    struct stat status;
    if (::fstat(descriptor, &status) != 0 || status.st_size > static_cast<off_t>(sizeof Original)) {
        // Too large to be put back after a failure: not rewritten at all.
        ::close(descriptor);
        return 5;
    }
    OriginalLength = 0;
    while (OriginalLength < static_cast<uint64_t>(status.st_size)) {
        ssize_t got =
            ::read(descriptor, Original + OriginalLength, sizeof Original - OriginalLength);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        OriginalLength += static_cast<uint32_t>(got);
    }
    ::lseek(descriptor, 0, SEEK_SET);
    slot.descriptor = descriptor;
    OriginalSlot = static_cast<int>(&slot - Slots);
    return 0;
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
        // A program stopped in the middle of a save leaves no fresh file behind.
        if (slot.descriptor >= 0 && slot.replacement && slot.fresh[0] != 0) ::unlink(slot.fresh);
        ReleaseSlot(slot);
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

uint16_t OpenFileForReading(const char* name, FileHandle& handle) {
    if (uint16_t fault = AskHook(FileOperation::Open, name)) return fault;
    return posix::OpenWith(name, O_RDONLY, handle);
}

uint16_t CreateReplacement(const char* name, FileHandle& handle) {
    if (std::strlen(name) >= posix::NameBytes) return 3;
    posix::OpenFileSlot* slot = posix::FreeSlot();
    if (slot == nullptr) return 4;
    char host[posix::NameBytes];
    if (uint16_t error = posix::HostName(name, host)) return error;
    if (uint16_t error = posix::FollowLinks(host, slot->target)) return error;
    posix::DropEveryReadAhead();
    // In place where a new file could not keep the owner, or would cut other hard links off.
    struct stat status;
    bool exists = ::stat(slot->target, &status) == 0;
    bool inPlace =
        exists && ((status.st_uid != ::geteuid() && ::geteuid() != 0) || status.st_nlink > 1);
    int descriptor = -1;
    // Created with the list's own permission bits (at most), so a private list is never readable
    // by others on the way; a first list gets those of any new file.
    mode_t mode = exists ? status.st_mode & 0666 : 0644;
    if (!inPlace && AskHook(FileOperation::Create, name) == 0)
        descriptor = posix::CreateFresh(slot->target, mode, slot->fresh);
    slot->createdInPlace = false;
    if (descriptor >= 0) {
        handle = posix::TakeSlot(*slot, descriptor, name);
    } else {
        // The folder may not be written (or the fresh file failed otherwise): the file itself.
        slot->fresh[0] = 0;
        if (uint16_t error = posix::OpenInPlace(*slot, name)) return error;
        handle = posix::TakeSlot(*slot, slot->descriptor, name);
    }
    slot->replacement = true;
    return 0;
}

uint16_t CommitReplacement(FileHandle handle) {
    posix::OpenFileSlot* slot = posix::SlotFor(handle);
    if (slot == nullptr || !slot->replacement) return 6;
    uint16_t error = AskHook(FileOperation::Close, slot->name);
    if (slot->fresh[0] == 0) {
        // In place: cut what is left of a longer old file, or put the old bytes back.
        off_t end = ::lseek(slot->descriptor, 0, SEEK_CUR);
        if (error == 0 &&
            (::ftruncate(slot->descriptor, end) != 0 || ::fsync(slot->descriptor) != 0))
            error = posix::DosErrorFor(errno);
        if (error != 0) posix::RestoreInPlace(*slot);
        if (::close(slot->descriptor) != 0 && error == 0) error = posix::DosErrorFor(errno);
        posix::ReleaseSlot(*slot);
        return error;
    }
    if (error == 0) {
        posix::CarryOver(slot->descriptor, slot->target);
        // The new bytes must be on the disk before the name points at them.
        if (::fsync(slot->descriptor) != 0) error = posix::DosErrorFor(errno);
    }
    if (::close(slot->descriptor) != 0 && error == 0) error = posix::DosErrorFor(errno);
    if (error == 0) error = AskHook(FileOperation::Rename, slot->name);
    if (error == 0 && ::rename(slot->fresh, slot->target) != 0) error = posix::DosErrorFor(errno);
    if (error != 0) ::unlink(slot->fresh);
    posix::ReleaseSlot(*slot);
    return error;
}

uint16_t DiscardReplacement(FileHandle handle) {
    posix::OpenFileSlot* slot = posix::SlotFor(handle);
    if (slot == nullptr || !slot->replacement) return 6;
    posix::DropEveryReadAhead();
    uint16_t error = 0;
    if (slot->fresh[0] == 0) {
        error = posix::RestoreInPlace(*slot);
        ::close(slot->descriptor);
    } else {
        ::close(slot->descriptor);
        if (::unlink(slot->fresh) != 0) error = posix::DosErrorFor(errno);
    }
    posix::ReleaseSlot(*slot);
    return error;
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
    posix::ReleaseSlot(*slot);
    if (fault != 0) return fault;
    return result < 0 ? posix::DosErrorFor(hostError) : 0;
}

} // namespace platform
