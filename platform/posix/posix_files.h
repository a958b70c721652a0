// DOS file services on a POSIX system, shared by the backends that run on one: the handle table
// and its read-ahead here (posix_files.cpp), the replacement that saves the best-scores list in
// posix_replacement.cpp. Host errors map onto the DOS error numbers.
#pragma once

#include "platform/pc/files.h"

#include <cstdint>

namespace platform::posix {

enum class FileOperation : uint8_t { Open, Create, Seek, Read, Write, Close, Rename };

// A hook's answer that means "move fewer bytes than asked" (half) instead of an error.
constexpr uint16_t ShortTransfer = 0xFFFF;

// Asked before each operation with the file's name as the game gave it: 0 lets the operation go
// on, a DOS error number makes it fail with that, ShortTransfer halves a read or a write. A
// replacement asks Create for its fresh file (a failure there rewrites the file in place, which
// asks Open), and its commit asks Close and then, for a fresh file, Rename; a discard asks
// nothing. The headless runner and the tests plan faults and trace the operations through it;
// no hook is set unless they set one.
using OperationHook = uint16_t (*)(FileOperation operation, const char* name);
void SetOperationHook(OperationHook hook);

// Closes every open file, and gives up a replacement on the way (its fresh file is removed); a
// fresh machine starts with none.
void CloseAllFiles();

// The DOS error number for a host errno value.
uint16_t DosErrorFor(int hostError);

// --- between the handle table and the replacement save -----------------------------------

// The longest host path kept, with its terminating zero, as long as the system's own limit; a
// longer one is "path not found".
constexpr int PathBytes = 4096;
// How many handles may be open at once, as under DOS; a handle's index is 0 to MaxOpenFiles - 1.
constexpr int MaxOpenFiles = 15;

// Asks the hook, when one is set, whether the operation goes ahead.
uint16_t AskHook(FileOperation operation, const char* name);

// The host's path for a name the game gives: the folder chosen for a bare name and the name
// found there in any case (posix_folders.h). ErrorPathNotFound for a path too long to keep.
uint16_t HostName(const char* name, char (&path)[PathBytes]);

// The DOS error for a failed open or create of a path: a missing folder (ErrorPathNotFound) is
// told from a missing file (ErrorFileNotFound), which POSIX both calls ENOENT.
uint16_t ErrorForPath(const char* path, int hostError);

// The index the next handle will have, or -1 when all are in use.
int FreeIndex();

// Gives a descriptor the first free handle, for the game's name and the host's path; FreeIndex
// must have found one.
FileHandle TakeHandle(int descriptor, const char* name, const char* path);

// The index of an open handle (0 to MaxOpenFiles - 1), or -1 for a handle not open.
int IndexOf(FileHandle handle);

// Tells the report of a failure that may follow what the file service knows of the file: the
// cause that the host error means for this path (FileCause in platform/backend.h).
void NoteFailure(const char* name, const char* path, int hostError);

// The descriptor and the game's name of an open handle.
int DescriptorOf(FileHandle handle);
const char* NameOf(FileHandle handle);

// Frees a handle without closing its descriptor (the replacement closes its own).
void ReleaseHandle(FileHandle handle);

// Before anything changes a file: no handle may hand out bytes read before the change.
void DropEveryReadAhead();

// True for a handle that CreateReplacement gave: only its commit or discard ends it.
bool IsReplacement(FileHandle handle);

// The best-scores list was opened for reading and writing at this path: a list named through a
// symbolic link must be a regular file of exactly 250 bytes (else ErrorAccessDenied), and the
// save remembers the bytes it found, to tell later whether another copy saved meanwhile.
uint16_t ListOpened(const char* name, const char* path, int descriptor);
// The list was not there when it was opened.
void ListMissing(const char* name);

// Gives up every replacement still open (CloseAllFiles calls it before it closes the rest).
void DiscardEveryReplacement();

} // namespace platform::posix
