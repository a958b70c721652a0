// The save of the best-scores list: a replacement of the file, written whole and put in the
// file's place by one rename, so that a failure on the way leaves the old list as it was.
//
// The rules (every backend's save keeps them):
// - Only a best-scores list is ever written. A plain file in the list's place is replaced
//   whatever its length (a longer one loaded its first 250 bytes). Through a symbolic link the
//   save writes only a regular file of exactly 250 bytes that it has just read as a list, and
//   only the same file (device and inode) it read; a link to anything else is refused, and a
//   link whose target is missing is reported, never followed to create a file. A device, a
//   FIFO, a socket or a folder is never written, link or not.
// - Two copies of the game never lose each other's line: the save takes a lock on the list's
//   folder, reads the list again, and where another copy saved since this one last read or
//   wrote it, enters the lines this copy added into what is there (by the game's own rule: at
//   the first place whose score is not above the new one) and writes that. A copy alone writes
//   exactly the bytes the game gave.
// - The replacement is a fresh file beside the list (beside a link's target, so the link stays
//   a link), of a name no file has, created exclusively. The commit gives it the list's
//   permission bits, owner and group (as far as the player may set them), its extended
//   attributes and ACLs, puts its bytes on the disk and only then renames it over the list.
// - Where no fresh file can be created (a folder the player may not write), or where a new file
//   could not keep the list's owner or would cut its other hard links off, the list itself is
//   rewritten in place; its old bytes are kept and put back after a failure.
// - A failure at any step removes the fresh file; so does SIGTERM, SIGHUP or SIGINT during the
//   save where it would end the program.
#include "platform/posix/posix_files.h"

#include "platform/backend.h"
#include "platform/host/memory_file.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/xattr.h>
#endif

namespace platform {
namespace posix {
namespace {

// The list's format as far as the save needs it: ten lines of 25 bytes, the score a signed
// 32-bit number, little-endian, at byte 21 of its line.
constexpr uint32_t LineBytes = 25;
constexpr uint32_t Lines = 10;
constexpr uint32_t ScoreAt = 21;
constexpr uint32_t ListBytes = LineBytes * Lines;

// How long a save waits for another copy's save to end before it goes on without the lock; a
// save takes milliseconds, so only a copy that hangs makes it wait this long.
constexpr int LockWaitMs = 5000;

// What this copy knows of the list under a name: the bytes it read at its start or wrote at
// its last save, or that there was none.
enum class ListState : uint8_t { Unknown, Missing, Read };
struct KnownList {
    char name[PathBytes];
    ListState state;
    uint8_t bytes[ListBytes];
};
KnownList Known{};

// A replacement in progress, kept by its handle's index.
struct Replacement {
    bool active;
    bool createdInPlace;    // in place, the file did not exist before
    bool linked;            // the list's name is a symbolic link
    int lock;               // the locked folder, -1 for none
    char target[PathBytes]; // the file it takes the place of
    char fresh[PathBytes];  // the fresh file it is written to; empty when written in place
    ListState current;      // the list as the save found it under the lock
    uint8_t currentBytes[ListBytes];
    dev_t device; // the file the save found there, when it found one
    ino_t inode;
};
Replacement Replacements[MaxOpenFiles];

// The bytes of the one file being rewritten in place, as they were, to put back after a failure.
uint8_t Original[65536];
uint32_t OriginalLength = 0;
int OriginalIndex = -1;

// --- stopping signals -----------------------------------------------------------------------

// A signal that would end the program in the middle of a save first removes the fresh file (or
// puts the list's old bytes back); a program that handles or ignores the signal itself keeps
// its way, and the save goes on. Only async-signal-safe calls happen in the handler.
const int StopSignals[] = {SIGTERM, SIGHUP, SIGINT};
struct sigaction Previous[3];
bool Armed[3];
int SavesInProgress = 0; // saves open at once (nested arming)

void UndoEverySave() {
    for (Replacement& replacement : Replacements) {
        if (!replacement.active) continue;
        if (replacement.fresh[0] != 0) {
            ::unlink(replacement.fresh);
        } else if (replacement.createdInPlace) {
            ::unlink(replacement.target);
        } else if (&replacement - Replacements == OriginalIndex) {
            int descriptor = ::open(replacement.target, O_WRONLY | O_CLOEXEC);
            if (descriptor >= 0) {
                ssize_t put = ::pwrite(descriptor, Original, OriginalLength, 0);
                if (put == static_cast<ssize_t>(OriginalLength))
                    (void)!::ftruncate(descriptor, OriginalLength);
                ::close(descriptor);
            }
        }
    }
}

void StopInTheMiddleOfASave(int signal) {
    UndoEverySave();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void ArmStopSignals() {
    if (SavesInProgress++ > 0) return;
    for (int i = 0; i < 3; ++i) {
        Armed[i] = false;
        if (::sigaction(StopSignals[i], nullptr, &Previous[i]) != 0) continue;
        if (Previous[i].sa_handler != SIG_DFL || (Previous[i].sa_flags & SA_SIGINFO) != 0) continue;
        struct sigaction undo {};
        undo.sa_handler = StopInTheMiddleOfASave;
        sigemptyset(&undo.sa_mask);
        for (int other : StopSignals)
            sigaddset(&undo.sa_mask, other);
        Armed[i] = ::sigaction(StopSignals[i], &undo, nullptr) == 0;
    }
}

void DisarmStopSignals() {
    if (SavesInProgress == 0 || --SavesInProgress > 0) return;
    for (int i = 0; i < 3; ++i)
        if (Armed[i]) ::sigaction(StopSignals[i], &Previous[i], nullptr);
}

// --- the list -------------------------------------------------------------------------------

int32_t ScoreOf(const uint8_t* line) {
    uint32_t bits = 0;
    for (uint32_t i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(line[ScoreAt + i]) << (8 * i);
    return static_cast<int32_t>(bits);
}

// How many lines of a list are byte for byte this line.
uint32_t CountOf(const uint8_t* list, const uint8_t* line) {
    uint32_t count = 0;
    for (uint32_t place = 0; place < Lines; ++place)
        if (std::memcmp(list + place * LineBytes, line, LineBytes) == 0) ++count;
    return count;
}

// Enters a line into a list as the game does: at the first place whose score is not above the
// new one (a tie goes above), the lines below moving down and the last one lost.
void Enter(uint8_t* list, const uint8_t* line) {
    int32_t score = ScoreOf(line);
    for (uint32_t place = 0; place < Lines; ++place) {
        if (ScoreOf(list + place * LineBytes) > score) continue;
        std::memmove(list + (place + 1) * LineBytes, list + place * LineBytes,
                     (Lines - 1 - place) * LineBytes);
        std::memcpy(list + place * LineBytes, line, LineBytes);
        return;
    }
}

// The list to write: the game's, or where another copy saved since this one knew the list,
// what is there with the lines this copy added (those of the game's list that what this copy
// knew has fewer times) entered, the lowest first so that their own order stays.
void Merge(const uint8_t* known, const uint8_t* written, uint8_t* merged) {
    for (uint32_t from = Lines; from-- > 0;) {
        const uint8_t* line = written + from * LineBytes;
        uint32_t later = 0; // the same line further down the game's list, entered already
        for (uint32_t below = from + 1; below < Lines; ++below)
            if (std::memcmp(written + below * LineBytes, line, LineBytes) == 0) ++later;
        if (CountOf(written, line) - later > CountOf(known, line)) Enter(merged, line);
    }
}

// Reads up to ListBytes bytes from the start of a descriptor; how many came.
uint32_t ReadStart(int descriptor, uint8_t* bytes) {
    uint32_t got = 0;
    while (got < ListBytes) {
        ssize_t part = ::pread(descriptor, bytes + got, ListBytes - got, got);
        if (part < 0 && errno == EINTR) continue;
        if (part <= 0) break;
        got += static_cast<uint32_t>(part);
    }
    return got;
}

// --- the replacement --------------------------------------------------------------------------

Replacement* ReplacementFor(FileHandle handle) {
    int index = IndexOf(handle);
    return index < 0 || !Replacements[index].active ? nullptr : &Replacements[index];
}

void Unlock(Replacement& replacement) {
    if (replacement.lock >= 0) ::close(replacement.lock); // the lock goes with it
    replacement.lock = -1;
}

void EndReplacement(FileHandle handle) {
    int index = IndexOf(handle);
    if (index < 0) return;
    Unlock(Replacements[index]);
    Replacements[index].active = false;
    if (OriginalIndex == index) OriginalIndex = -1;
    ReleaseHandle(handle);
    DisarmStopSignals();
}

// Refuses a save, telling the report why.
uint16_t Refuse(const char* name, const char* path, FileCause cause, uint16_t error) {
    NoteFileInUse(name, path, cause, "", false);
    return error;
}

// The folder above a path ("." for a bare name).
void FolderOf(const char* path, char (&folder)[PathBytes]) {
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr)
        std::snprintf(folder, PathBytes, ".");
    else if (slash == path)
        std::snprintf(folder, PathBytes, "/");
    else
        std::snprintf(folder, PathBytes, "%.*s", static_cast<int>(slash - path), path);
}

// The file a path stands for: itself, or the end of its chain of symbolic links, so that a list
// linked into another folder is saved there and the link stays a link. A relative link is read
// from the link's own folder. 0 or a DOS error.
uint16_t FollowLinks(const char* path, char (&out)[PathBytes]) {
    std::snprintf(out, PathBytes, "%s", path);
    for (int hop = 0; hop < 40; ++hop) {
        char link[PathBytes];
        ssize_t length = ::readlink(out, link, sizeof link - 1);
        if (length < 0) return ErrorNone; // not a link (or not there): the path itself
        link[length] = 0;
        const char* slash = std::strrchr(out, '/');
        char next[PathBytes];
        int written = link[0] == '/' || slash == nullptr
                          ? std::snprintf(next, sizeof next, "%s", link)
                          : std::snprintf(next, sizeof next, "%.*s/%s",
                                          static_cast<int>(slash - out), out, link);
        if (written < 0 || written >= PathBytes) return ErrorPathNotFound;
        std::memcpy(out, next, sizeof next);
    }
    return ErrorPathNotFound;
}

// Takes the lock on the list's folder, which every copy's save takes, so that one reads and
// writes the list at a time. Where the folder cannot be locked (a file system without locks),
// or another copy holds it too long, the save goes on without it.
void Lock(Replacement& replacement) {
    char folder[PathBytes];
    FolderOf(replacement.target, folder);
    // This program's own saves never wait for each other: it runs one thing at a time.
    for (const Replacement& other : Replacements) {
        char otherFolder[PathBytes];
        if (&other == &replacement || !other.active || other.lock < 0) continue;
        FolderOf(other.target, otherFolder);
        if (std::strcmp(folder, otherFolder) == 0) return;
    }
    replacement.lock = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (replacement.lock < 0) return;
    for (int waited = 0; waited < LockWaitMs; waited += 10) {
        if (::flock(replacement.lock, LOCK_EX | LOCK_NB) == 0) return;
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        timespec step{0, 10 * 1000 * 1000};
        ::nanosleep(&step, nullptr);
    }
    Unlock(replacement);
}

// What stands at the list's place, under the lock: nothing, a list the save may replace, or
// something it must refuse (the error, with the cause noted).
uint16_t ReadCurrent(Replacement& replacement, const char* name, const char* host) {
    replacement.current = ListState::Missing;
    int descriptor = ::open(replacement.target, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno != ENOENT) return ErrorNone; // the create or the rename reports it
        if (replacement.linked)
            return Refuse(name, host, FileCause::LinkToNothing, ErrorAccessDenied);
        return ErrorNone;
    }
    struct stat status {};
    uint16_t error = ErrorNone;
    if (::fstat(descriptor, &status) != 0) {
        error = DosErrorFor(errno);
    } else if (!S_ISREG(status.st_mode)) {
        error =
            Refuse(name, host, replacement.linked ? FileCause::LinkNotAList : FileCause::NotRegular,
                   ErrorAccessDenied);
    } else {
        replacement.device = status.st_dev;
        replacement.inode = status.st_ino;
        bool whole = ReadStart(descriptor, replacement.currentBytes) == ListBytes;
        replacement.current = whole ? ListState::Read : ListState::Unknown;
        if (replacement.linked && (!whole || status.st_size != static_cast<off_t>(ListBytes)))
            error = Refuse(name, host, FileCause::LinkNotAList, ErrorAccessDenied);
    }
    ::close(descriptor);
    return error;
}

// Creates a file beside the target under a name that no file has, exclusively, so that no file
// of the player's, and no other copy of the game saving at the same moment, is ever touched.
// Not mkstemps: it creates the file with 0600 whatever the umask, so a first list would have to
// read the umask (which umask() can only do by changing it, and which emscripten's answers with
// 0777); open with O_EXCL and the list's own bits lets the system apply the umask.
int CreateFresh(const char* target, mode_t mode, char (&fresh)[PathBytes]) {
    static uint32_t state = 0;
    if (state == 0) {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        state =
            (static_cast<uint32_t>(now.tv_nsec) ^ (static_cast<uint32_t>(::getpid()) << 12)) | 1;
    }
    const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    fresh[0] = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[7];
        for (char& letter : suffix) {
            state = state * 1103515245u + 12345u;
            letter = letters[(state >> 16) % 36];
        }
        suffix[6] = 0;
        char candidate[PathBytes];
        int written = std::snprintf(candidate, PathBytes, "%s.%s.tmp", target, suffix);
        if (written < 0 || written >= PathBytes) {
            errno = ENAMETOOLONG;
            return -1;
        }
        int descriptor = ::open(candidate, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (descriptor >= 0) std::memcpy(fresh, candidate, sizeof candidate);
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
    }
    errno = EEXIST;
    return -1;
}

// Copies the extended attributes of the old list, its ACLs among them, as far as the player
// may set them; set after the permission bits, which an ACL's mask entry must agree with.
void CopyAttributes(int descriptor, const char* target) {
#if defined(__linux__)
    char names[4096];
    ssize_t length = ::listxattr(target, names, sizeof names);
    for (ssize_t at = 0; at < length; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
        char value[4096];
        ssize_t size = ::getxattr(target, names + at, value, sizeof value);
        if (size >= 0) ::fsetxattr(descriptor, names + at, value, static_cast<size_t>(size), 0);
    }
#else
    (void)descriptor;
    (void)target;
#endif
}

// The fresh file takes the permission bits, owner, group and extended attributes of the file
// it replaces, as far as the player may set them; a first list keeps the bits it was created
// with.
void CarryOver(int descriptor, const char* target) {
    struct stat status;
    if (::stat(target, &status) != 0) return;
    if (::fchown(descriptor, status.st_uid, status.st_gid) != 0 &&
        ::fchown(descriptor, static_cast<uid_t>(-1), status.st_gid) != 0) {
        // The group is one the player is not in: the fresh file keeps the player's.
    }
    ::fchmod(descriptor, status.st_mode & 07777);
    CopyAttributes(descriptor, target);
}

// Writes bytes at the start of a file and cuts it there; 0 or a DOS error.
uint16_t WriteWhole(int descriptor, const uint8_t* bytes, uint32_t length) {
    uint32_t done = 0;
    while (done < length) {
        ssize_t put = ::pwrite(descriptor, bytes + done, length - done, done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return put < 0 ? DosErrorFor(errno) : static_cast<uint16_t>(ErrorDiskWrite);
        done += static_cast<uint32_t>(put);
    }
    if (::ftruncate(descriptor, length) != 0) return DosErrorFor(errno);
    return ErrorNone;
}

// Writes the old bytes of a file rewritten in place back; 0 or a DOS error.
uint16_t RestoreInPlace(const Replacement& replacement, int descriptor) {
    if (replacement.createdInPlace) {
        if (::unlink(replacement.target) != 0) return DosErrorFor(errno);
        return ErrorNone;
    }
    if (uint16_t error = WriteWhole(descriptor, Original, OriginalLength)) return error;
    if (::fsync(descriptor) != 0) return DosErrorFor(errno);
    return ErrorNone;
}

// Opens the file itself to be rewritten; its descriptor, or -1 with the DOS error.
int OpenInPlace(Replacement& replacement, const char* name, uint16_t& error) {
    if ((error = AskHook(FileOperation::Open, name)) != 0) return -1;
    error = ErrorTooManyOpenFiles;
    if (OriginalIndex >= 0) return -1;
    replacement.createdInPlace = false;
    int descriptor = ::open(replacement.target, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0 && errno == ENOENT && !replacement.linked) {
        descriptor = ::open(replacement.target, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        replacement.createdInPlace = descriptor >= 0;
    }
    if (descriptor < 0) {
        int hostError = errno;
        NoteFailure(name, replacement.target, hostError);
        error = ErrorForPath(replacement.target, hostError);
        return -1;
    }
    error = ErrorNone;
    return descriptor;
}

// Keeps the bytes of a file about to be rewritten in place, to put back after a failure.
uint16_t KeepOriginal(int descriptor) {
    struct stat status;
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > static_cast<off_t>(sizeof Original))
        return ErrorAccessDenied; // too large to be put back after a failure: not rewritten
    OriginalLength = 0;
    while (OriginalLength < static_cast<uint64_t>(status.st_size)) {
        ssize_t got = ::pread(descriptor, Original + OriginalLength,
                              sizeof Original - OriginalLength, OriginalLength);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        OriginalLength += static_cast<uint32_t>(got);
    }
    return ErrorNone;
}

// Gives a replacement up before the game has its handle.
void Abandon(Replacement& replacement, int descriptor) {
    replacement.active = false;
    if (descriptor >= 0) ::close(descriptor);
    if (replacement.fresh[0] != 0) ::unlink(replacement.fresh);
    if (replacement.createdInPlace) ::unlink(replacement.target);
    Unlock(replacement);
    DisarmStopSignals();
}

// Whether another copy saved since this one last knew the list, so that the lines this copy
// added must go into what is there now.
bool MustMerge(const Replacement& replacement, const char* name) {
    if (std::strcmp(Known.name, name) != 0 || replacement.current != ListState::Read) return false;
    if (Known.state == ListState::Missing) return true;
    return Known.state == ListState::Read &&
           std::memcmp(Known.bytes, replacement.currentBytes, ListBytes) != 0;
}

// Whether the file at the list's place is still the one the save read under the lock.
bool StillTheFileRead(const Replacement& replacement) {
    struct stat status;
    return ::lstat(replacement.target, &status) == 0 && S_ISREG(status.st_mode) &&
           status.st_dev == replacement.device && status.st_ino == replacement.inode;
}

// What this copy now knows of the list under a name: the list it wrote, or nothing (nullptr).
void KnowList(const char* name, const uint8_t* list) {
    std::snprintf(Known.name, PathBytes, "%s", name);
    Known.state = list != nullptr ? ListState::Read : ListState::Unknown;
    if (list != nullptr) std::memcpy(Known.bytes, list, ListBytes);
}

} // namespace

uint16_t ListOpened(const char* name, const char* path, int descriptor) {
    struct stat link, status;
    if (::lstat(path, &link) == 0 && S_ISLNK(link.st_mode) &&
        (::fstat(descriptor, &status) != 0 || status.st_size != static_cast<off_t>(ListBytes)))
        return Refuse(name, path, FileCause::LinkNotAList, ErrorAccessDenied);
    uint8_t bytes[ListBytes];
    KnowList(name, ReadStart(descriptor, bytes) == ListBytes ? bytes : nullptr);
    return ErrorNone;
}

void ListMissing(const char* name) {
    KnowList(name, nullptr);
    Known.state = ListState::Missing;
}

bool IsReplacement(FileHandle handle) {
    return ReplacementFor(handle) != nullptr;
}

void DiscardEveryReplacement() {
    UndoEverySave();
    for (Replacement& replacement : Replacements) {
        if (!replacement.active) continue;
        Unlock(replacement);
        replacement.active = false;
        DisarmStopSignals();
    }
    OriginalIndex = -1;
    Known = KnownList{};
}

} // namespace posix

using posix::AskHook;
using posix::FileOperation;

uint16_t CreateReplacement(const char* name, FileHandle& handle) {
    if (IsFileInMemory(name)) return MemoryCreateReplacement(name, handle);
    if (std::strlen(name) >= posix::PathBytes)
        return posix::Refuse(name, name, FileCause::NameTooLong, ErrorPathNotFound);
    int index = posix::FreeIndex();
    if (index < 0) return ErrorTooManyOpenFiles;
    char host[posix::PathBytes];
    if (uint16_t error = posix::HostName(name, host)) return error;
    posix::Replacement& replacement = posix::Replacements[index];
    replacement = posix::Replacement{};
    replacement.lock = -1;
    struct stat status;
    replacement.linked = ::lstat(host, &status) == 0 && S_ISLNK(status.st_mode);
    if (uint16_t error = posix::FollowLinks(host, replacement.target))
        return posix::Refuse(name, host, FileCause::NameTooLong, error);
    // What may not be written is refused before anything is made; the check under the lock
    // below holds against a change in between.
    bool exists = ::stat(replacement.target, &status) == 0;
    if (replacement.linked && !exists)
        return posix::Refuse(name, host, FileCause::LinkToNothing, ErrorAccessDenied);
    if (exists && !S_ISREG(status.st_mode))
        return posix::Refuse(name, host,
                             replacement.linked ? FileCause::LinkNotAList : FileCause::NotRegular,
                             ErrorAccessDenied);
    posix::DropEveryReadAhead();
    posix::ArmStopSignals();
    replacement.active = true; // from here a stopping signal takes the fresh file away
    // In place where a new file could not keep the owner, or would cut other hard links off.
    bool inPlace =
        exists && ((status.st_uid != ::geteuid() && ::geteuid() != 0) || status.st_nlink > 1);
    int descriptor = -1;
    // Created with the list's own permission bits (at most), so a private list is never readable
    // by others on the way; a first list gets those of any new file.
    mode_t mode = exists ? status.st_mode & 0666 : 0644;
    if (!inPlace && AskHook(FileOperation::Create, name) == 0)
        descriptor = posix::CreateFresh(replacement.target, mode, replacement.fresh);
    uint16_t error = ErrorNone;
    if (descriptor < 0) {
        // The folder may not be written (or the fresh file failed otherwise): the file itself.
        replacement.fresh[0] = 0;
        descriptor = posix::OpenInPlace(replacement, name, error);
        if (descriptor < 0) {
            posix::Abandon(replacement, -1);
            return error;
        }
    }
    posix::Lock(replacement);
    error = posix::ReadCurrent(replacement, name, host);
    if (error == 0 && replacement.fresh[0] == 0 && !replacement.createdInPlace) {
        // In place, the file opened must be the one just read, and its bytes are kept.
        struct stat opened;
        if (::fstat(descriptor, &opened) != 0 || opened.st_ino != replacement.inode ||
            opened.st_dev != replacement.device)
            error = posix::Refuse(name, host,
                                  replacement.linked ? FileCause::LinkNotAList : FileCause::None,
                                  ErrorAccessDenied);
        else
            error = posix::KeepOriginal(descriptor);
        if (error == 0) posix::OriginalIndex = index;
    }
    if (error != 0) {
        posix::Abandon(replacement, descriptor);
        return error;
    }
    NoteFileInUse(name, host, FileCause::None, "", false);
    handle = posix::TakeHandle(descriptor, name, host);
    return ErrorNone;
}

uint16_t CommitReplacement(FileHandle handle) {
    if (IsMemoryHandle(handle)) return MemoryCommit(handle);
    posix::Replacement* replacement = posix::ReplacementFor(handle);
    if (replacement == nullptr) return ErrorInvalidHandle;
    int descriptor = posix::DescriptorOf(handle);
    const char* name = posix::NameOf(handle);
    uint16_t error = AskHook(FileOperation::Close, name);
    // In place, what is left of a longer old file goes.
    off_t end = ::lseek(descriptor, 0, SEEK_CUR);
    if (error == 0 && ::ftruncate(descriptor, end) != 0) error = posix::DosErrorFor(errno);
    uint8_t list[posix::ListBytes];
    bool isList = error == 0 && end == static_cast<off_t>(posix::ListBytes) &&
                  posix::ReadStart(descriptor, list) == posix::ListBytes;
    if (isList && posix::MustMerge(*replacement, name)) {
        uint8_t merged[posix::ListBytes];
        std::memcpy(merged, replacement->currentBytes, sizeof merged);
        posix::Merge(posix::Known.state == posix::ListState::Read ? posix::Known.bytes
                                                                  : replacement->currentBytes,
                     list, merged);
        if (std::memcmp(merged, list, sizeof list) != 0) {
            error = posix::WriteWhole(descriptor, merged, sizeof merged);
            std::memcpy(list, merged, sizeof list);
        }
    }
    bool fresh = replacement->fresh[0] != 0;
    if (error == 0 && fresh) posix::CarryOver(descriptor, replacement->target);
    // The new bytes must be on the disk before the name points at them.
    if (error == 0 && ::fsync(descriptor) != 0) error = posix::DosErrorFor(errno);
    if (!fresh) {
        if (error != 0) posix::RestoreInPlace(*replacement, descriptor);
        replacement->active = false; // done, either way: a stopping signal has nothing to undo
        if (::close(descriptor) != 0 && error == 0) error = posix::DosErrorFor(errno);
    } else {
        if (::close(descriptor) != 0 && error == 0) error = posix::DosErrorFor(errno);
        if (error == 0) error = AskHook(FileOperation::Rename, name);
        if (error == 0 && replacement->linked && !posix::StillTheFileRead(*replacement))
            error = posix::Refuse(name, replacement->target, FileCause::LinkNotAList,
                                  ErrorAccessDenied);
        if (error == 0 && ::rename(replacement->fresh, replacement->target) != 0)
            error = posix::DosErrorFor(errno);
        if (error != 0) ::unlink(replacement->fresh);
        replacement->active = false;
    }
    if (error == 0) posix::KnowList(name, isList ? list : nullptr);
    posix::EndReplacement(handle);
    return error;
}

uint16_t DiscardReplacement(FileHandle handle) {
    if (IsMemoryHandle(handle)) return MemoryDiscard(handle);
    posix::Replacement* replacement = posix::ReplacementFor(handle);
    if (replacement == nullptr) return ErrorInvalidHandle;
    int descriptor = posix::DescriptorOf(handle);
    posix::DropEveryReadAhead();
    uint16_t error = ErrorNone;
    if (replacement->fresh[0] == 0) {
        error = posix::RestoreInPlace(*replacement, descriptor);
        ::close(descriptor);
    } else {
        ::close(descriptor);
        if (::unlink(replacement->fresh) != 0) error = posix::DosErrorFor(errno);
    }
    replacement->active = false;
    posix::EndReplacement(handle);
    return error;
}

} // namespace platform
