// The file service's system calls on a POSIX system (os_system.h), and the stop signals that
// undo a save in progress.
#include "platform/os/os_system.h"

#include "platform/os/os_files.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/xattr.h>
#endif

namespace platform::os {
namespace {

int Descriptor(SystemFile file) {
    return static_cast<int>(file);
}

// 0 for a call that went well, else errno.
int Result(bool failed) {
    return failed ? errno : 0;
}

void Describe(const struct stat& status, FileFacts& facts) {
    facts.regular = S_ISREG(status.st_mode);
    facts.link = S_ISLNK(status.st_mode);
    facts.size = static_cast<uint64_t>(status.st_size);
    facts.device = static_cast<uint64_t>(status.st_dev);
    facts.inode = static_cast<uint64_t>(status.st_ino);
    facts.mode = static_cast<uint32_t>(status.st_mode);
    facts.keptInPlace = (status.st_uid != ::geteuid() && ::geteuid() != 0) || status.st_nlink > 1;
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

// --- stopping signals -----------------------------------------------------------------------

// A signal that would end the program in the middle of a save first removes the fresh file (or
// puts the list's old bytes back); a program that handles or ignores the signal itself keeps
// its way, and the save goes on. Only async-signal-safe calls happen in the handler.
const int StopSignals[] = {SIGTERM, SIGHUP, SIGINT};
struct sigaction Previous[3];
bool Armed[3];
int SavesInProgress = 0; // saves open at once (nested arming)

void StopInTheMiddleOfASave(int signal) {
    UndoEverySave();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace

// The errors that have a DOS number of their own.
const HostError HostErrors[] = {
    {ENOENT, ErrorFileNotFound}, {ENOTDIR, ErrorPathNotFound},    {ENAMETOOLONG, ErrorPathNotFound},
    {ELOOP, ErrorPathNotFound},  {EMFILE, ErrorTooManyOpenFiles}, {ENFILE, ErrorTooManyOpenFiles},
    {EACCES, ErrorAccessDenied}, {EPERM, ErrorAccessDenied},      {EROFS, ErrorAccessDenied},
    {EISDIR, ErrorAccessDenied}, {ETXTBSY, ErrorAccessDenied},    {EEXIST, ErrorAccessDenied},
    {EBADF, ErrorInvalidHandle}, {ENOMEM, ErrorOutOfMemory},      {EINVAL, ErrorInvalidAccess},
    {ENOSPC, ErrorDiskWrite},    {EDQUOT, ErrorDiskWrite},
};
const uint32_t HostErrorCount = sizeof HostErrors / sizeof HostErrors[0];

int OpenExisting(const char* path, bool writable, SystemFile& file, bool notLink) {
    int flags = writable ? O_RDWR : O_RDONLY;
    // The open itself does not wait (O_NONBLOCK); a regular file then reads as usual.
    int descriptor = ::open(path, flags | O_NONBLOCK | O_CLOEXEC | (notLink ? O_NOFOLLOW : 0));
    if (descriptor < 0) return errno;
    struct stat status;
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode))
        ::fcntl(descriptor, F_SETFL, flags);
    file = descriptor;
    return 0;
}

int CreateExclusive(const char* path, uint32_t mode, SystemFile& file) {
    int descriptor = ::open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (descriptor < 0) return errno;
    file = descriptor;
    return 0;
}

bool LinkRefused(int hostError) {
    return hostError == ELOOP;
}

bool AlreadyExists(int hostError) {
    return hostError == EEXIST;
}

bool NotThere(int hostError) {
    return hostError == ENOENT;
}

int Close(SystemFile file) {
    return Result(::close(Descriptor(file)) != 0);
}

int FactsOf(SystemFile file, FileFacts& facts) {
    struct stat status;
    if (::fstat(Descriptor(file), &status) != 0) return errno;
    Describe(status, facts);
    return 0;
}

int FactsAt(const char* path, bool ofLink, FileFacts& facts) {
    struct stat status;
    if ((ofLink ? ::lstat(path, &status) : ::stat(path, &status)) != 0) return errno;
    Describe(status, facts);
    return 0;
}

int ReadSome(SystemFile file, void* bytes, uint32_t count, uint32_t& got) {
    for (;;) {
        ssize_t part = ::read(Descriptor(file), bytes, count);
        if (part < 0 && errno == EINTR) continue;
        if (part < 0) return errno;
        got = static_cast<uint32_t>(part);
        return 0;
    }
}

int WriteSome(SystemFile file, const void* bytes, uint32_t count, uint32_t& put) {
    for (;;) {
        ssize_t part = ::write(Descriptor(file), bytes, count);
        if (part < 0 && errno == EINTR) continue;
        put = part < 0 ? 0 : static_cast<uint32_t>(part);
        if (part < 0 && (errno == ENOSPC || errno == EDQUOT)) return 0;
        return part < 0 ? errno : 0;
    }
}

int MoveTo(SystemFile file, int64_t offset, bool fromStart) {
    return Result(
        ::lseek(Descriptor(file), static_cast<off_t>(offset), fromStart ? SEEK_SET : SEEK_CUR) < 0);
}

int PositionOf(SystemFile file, uint64_t& position) {
    off_t at = ::lseek(Descriptor(file), 0, SEEK_CUR);
    if (at < 0) return errno;
    position = static_cast<uint64_t>(at);
    return 0;
}

int ReadAt(SystemFile file, uint64_t at, void* bytes, uint32_t count, uint32_t& got) {
    for (;;) {
        ssize_t part = ::pread(Descriptor(file), bytes, count, static_cast<off_t>(at));
        if (part < 0 && errno == EINTR) continue;
        if (part < 0) return errno;
        got = static_cast<uint32_t>(part);
        return 0;
    }
}

int WriteAt(SystemFile file, uint64_t at, const void* bytes, uint32_t count, uint32_t& put) {
    for (;;) {
        ssize_t part = ::pwrite(Descriptor(file), bytes, count, static_cast<off_t>(at));
        if (part < 0 && errno == EINTR) continue;
        if (part < 0) return errno;
        put = static_cast<uint32_t>(part);
        return 0;
    }
}

int CutAt(SystemFile file, uint64_t length) {
    return Result(::ftruncate(Descriptor(file), static_cast<off_t>(length)) != 0);
}

int Flush(SystemFile file) {
    return Result(::fsync(Descriptor(file)) != 0);
}

int FlushFolderOf(const char* path) {
    const char* slash = std::strrchr(path, '/');
    char folder[PathBytes];
    int length = slash == nullptr ? 0 : slash == path ? 1 : static_cast<int>(slash - path);
    std::snprintf(folder, sizeof folder, "%.*s", length == 0 ? 1 : length,
                  length == 0 ? "." : path);
    int descriptor = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return errno;
    int failed = Result(::fsync(descriptor) != 0);
    ::close(descriptor);
    return failed;
}

bool EachNameIn(const char* folder, void (*each)(const char* name, void* context), void* context) {
    DIR* entries = ::opendir(folder);
    if (entries == nullptr) return false;
    while (const dirent* entry = ::readdir(entries))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            each(entry->d_name, context);
    ::closedir(entries);
    return true;
}

bool SecondsSinceWritten(const char* path, uint64_t& seconds) {
    struct stat status;
    timespec now{};
    if (::lstat(path, &status) != 0 || ::clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
    seconds =
        now.tv_sec > status.st_mtime ? static_cast<uint64_t>(now.tv_sec - status.st_mtime) : 0;
    return true;
}

int Remove(const char* path) {
    return Result(::unlink(path) != 0);
}

int PutInPlace(const char* fresh, const char* target) {
    return Result(::rename(fresh, target) != 0);
}

void CarryOver(SystemFile fresh, const char* target) {
    int descriptor = Descriptor(fresh);
    struct stat status;
    if (::stat(target, &status) != 0) return;
    if (::fchown(descriptor, status.st_uid, status.st_gid) != 0 &&
        ::fchown(descriptor, static_cast<uid_t>(-1), status.st_gid) != 0) {
        // The group is one the player is not in: the fresh file keeps the player's.
    }
    ::fchmod(descriptor, status.st_mode & 07777);
#if defined(__linux__)
    // The extended attributes, ACLs among them, after the permission bits, which an ACL's mask
    // entry must agree with.
    char names[4096];
    ssize_t length = ::listxattr(target, names, sizeof names);
    for (ssize_t at = 0; at < length; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
        char value[4096];
        ssize_t size = ::getxattr(target, names + at, value, sizeof value);
        if (size >= 0) ::fsetxattr(descriptor, names + at, value, static_cast<size_t>(size), 0);
    }
#endif
}

// A relative link is read from the link's own folder.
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

// The list's folder itself is the lock: nothing is left beside the list.
SystemFile OpenLock(const char*, const char* folder) {
    int descriptor = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return descriptor < 0 ? NoFile : descriptor;
}

LockTry TryLock(SystemFile lock) {
    if (::flock(Descriptor(lock), LOCK_EX | LOCK_NB) == 0) return LockTry::Taken;
    return errno == EWOULDBLOCK || errno == EINTR ? LockTry::Busy : LockTry::Failed;
}

// A folder stays the folder while a save holds it.
bool LockIsCurrent(SystemFile, const char*) {
    return true;
}

void Nap() {
    timespec step{0, 10 * 1000 * 1000};
    ::nanosleep(&step, nullptr);
}

uint32_t FreshSeed() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<uint32_t>(now.tv_nsec) ^ (static_cast<uint32_t>(::getpid()) << 12);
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

// Blocks or unblocks the stop signals (SIG_BLOCK, SIG_UNBLOCK).
static void MaskStopSignals(int how) {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : StopSignals)
        sigaddset(&held, signal);
    ::sigprocmask(how, &held, nullptr);
}

void HoldStopSignals() {
    MaskStopSignals(SIG_BLOCK);
}
void ReleaseStopSignals() {
    MaskStopSignals(SIG_UNBLOCK);
}

// A missing folder (ErrorPathNotFound) is told from a missing file (ErrorFileNotFound), which
// POSIX both calls ENOENT.
uint16_t ErrorForPath(const char* path, int hostError) {
    if (hostError != ENOENT) return DosErrorFor(hostError);
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr || slash == path) return ErrorFileNotFound;
    char folder[PathBytes];
    std::snprintf(folder, sizeof folder, "%.*s", static_cast<int>(slash - path), path);
    return ::access(folder, F_OK) == 0 ? ErrorFileNotFound : ErrorPathNotFound;
}

FileCause CauseOfFailure(const char* path, int hostError, char (&where)[PathBytes]) {
    where[0] = 0;
    if (hostError == ENAMETOOLONG) return FileCause::NameTooLong;
    if (hostError == ENOTDIR) return FileCause::PathThroughFile;
    if (hostError == EISDIR) return FileCause::NotRegular;
    if (hostError == ENOENT || hostError == EACCES || hostError == EPERM || hostError == EROFS) {
        // A file that is not there and cannot be made: the folder on the way that stops it.
        struct stat status;
        bool missing = ::lstat(path, &status) != 0 && errno == ENOENT;
        if (missing && NearestFolder(path, where) && ::access(where, W_OK) != 0)
            return FileCause::FolderNotWritable;
        where[0] = 0;
    }
    return FileCause::None;
}

} // namespace platform::os

namespace platform::os {

// POSIX's standard streams are bytes already.
void StartProgram() {}

} // namespace platform::os
