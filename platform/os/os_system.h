// What the file service asks of the system it runs on: the system calls alone, carried out once
// for POSIX (platform/posix/posix_files.cpp) and once for Windows (windows_files.cpp). Every
// call returns 0 or the host's own error number (errno, or GetLastError's); the portable code
// above (os_files.cpp, os_save.cpp) turns that into a DOS number and a report's cause.
#pragma once

#include "platform/backend.h"

#include <cstdint>

namespace platform::os {

// The longest host path kept, with its terminating zero, as long as Linux's own limit; a
// longer one is "path not found".
constexpr int PathBytes = 4096;

// An open file of the system: a descriptor on POSIX, a HANDLE on Windows.
using SystemFile = intptr_t;
constexpr SystemFile NoFile = -1;

// What the save needs to know of a file.
struct FileFacts {
    bool regular = false; // a plain file: no folder, device, FIFO or socket
    bool link = false;    // looked at without following: the name is a symbolic link
    uint64_t size = 0;    // in bytes
    uint64_t device = 0;  // with inode, which file it is
    uint64_t inode = 0;
    uint32_t mode = 0644;     // the permission bits, where the system has them
    bool keptInPlace = false; // a new file could not keep its owner, or would cut hard links off
};

// Opens an existing file for reading, or reading and writing, without waiting for a FIFO or
// a device; a regular file is then read and written as usual. notLink: a path that is itself a
// symbolic link is refused (LinkRefused) instead of followed, for a file whose kind the save
// has looked at already, which a link swapped in since must not send it elsewhere.
int OpenExisting(const char* path, bool writable, SystemFile& file, bool notLink = false);
bool LinkRefused(int hostError);
// Creates a file that must not exist yet, for reading and writing, with these permission bits
// at most (the umask applies). AlreadyExists and NotThere tell those errors from others.
int CreateExclusive(const char* path, uint32_t mode, SystemFile& file);
bool AlreadyExists(int hostError);
bool NotThere(int hostError);
int Close(SystemFile file);

// The facts of an open file, or of a path (ofLink: the link itself, not what it points to).
int FactsOf(SystemFile file, FileFacts& facts);
int FactsAt(const char* path, bool ofLink, FileFacts& facts);

// Sequential reads and writes from the file's position; a write that meets a full disk moves
// what fits (put may be short, or 0) and succeeds, as DOS reports it.
int ReadSome(SystemFile file, void* bytes, uint32_t count, uint32_t& got);
int WriteSome(SystemFile file, const void* bytes, uint32_t count, uint32_t& put);
// Moves the position, from the start or from where it is.
int MoveTo(SystemFile file, int64_t offset, bool fromStart);
int PositionOf(SystemFile file, uint64_t& position);
// Reads and writes at a place, leaving the position where it was.
int ReadAt(SystemFile file, uint64_t at, void* bytes, uint32_t count, uint32_t& got);
int WriteAt(SystemFile file, uint64_t at, const void* bytes, uint32_t count, uint32_t& put);
// Cuts the file at a length; puts its bytes on the disk.
int CutAt(SystemFile file, uint64_t length);
int Flush(SystemFile file);
// Puts a folder's entries on the disk (after a rename in it), where the system keeps them
// apart from the files' bytes; the folder of a bare name is the current one.
int FlushFolderOf(const char* path);

// Each name in a folder (without "." and ".."), handed to each with context; false when the
// folder cannot be read.
bool EachNameIn(const char* folder, void (*each)(const char* name, void* context), void* context);
// How many seconds ago a file (a link itself, not what it points to) was last written; false
// when there is none.
bool SecondsSinceWritten(const char* path, uint64_t& seconds);

// Removes a file; renames a fresh file over another (the target's attributes kept where the
// system does that itself).
int Remove(const char* path);
int PutInPlace(const char* fresh, const char* target);
// Gives a fresh file the permission bits, owner, group and extended attributes of the file it
// replaces, as far as the player may set them.
void CarryOver(SystemFile fresh, const char* target);
// The end of a path's chain of symbolic links (the path itself where it is none); 0 or a DOS
// error.
uint16_t FollowLinks(const char* path, char (&out)[PathBytes]);

// The lock that every copy's save takes on a list: a file to lock (on POSIX the list's folder,
// on Windows a lock file beside the list), which TryLock takes without waiting.
enum class LockTry : uint8_t { Taken, Busy, Failed };
SystemFile OpenLock(const char* target, const char* folder);
LockTry TryLock(SystemFile lock);
// Whether a lock just taken is still the one every copy finds beside the list (a lock file may
// have gone with the copy that held it last); where it is not, the save opens it afresh.
bool LockIsCurrent(SystemFile lock, const char* target);
// A short wait between two tries of a lock (10 ms).
void Nap();
// A seed for the fresh files' names, different in each process.
uint32_t FreshSeed();

// While a save is open, a signal that would end the program first undoes it (UndoEverySave);
// nested calls count. Windows has no such signals.
void ArmStopSignals();
void DisarmStopSignals();
// Holds those signals back while a file is created and noted as the save's, so that none comes
// between the two and leaves the file behind; released, a held signal comes at once.
void HoldStopSignals();
void ReleaseStopSignals();

// A host error and the DOS number it stands for: each system lists those that have one
// (HostErrors), which DosErrorFor looks up; any other is a write fault.
struct HostError {
    int host;
    uint16_t dos;
};
extern const HostError HostErrors[];
extern const uint32_t HostErrorCount;

// The DOS error for a failed open or create of a path (a missing folder told from a missing
// file), and what a report can say of the failure: the cause, and the folder it concerns.
uint16_t ErrorForPath(const char* path, int hostError);
FileCause CauseOfFailure(const char* path, int hostError, char (&where)[PathBytes]);

} // namespace platform::os
