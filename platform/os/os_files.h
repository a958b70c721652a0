// DOS file services on the system the program runs on, for every backend: the handle table,
// its read-ahead, the hook and the notes for a failure's report (os_files.cpp), and the save of
// the best-scores list (os_save.cpp), written once over the system calls of os_system.h, which
// platform/posix/ and platform/windows/ carry out. Host errors map onto the DOS error numbers.
#pragma once

#include "platform/os/os_system.h"
#include "platform/pc/files.h"

#include <cstdint>

namespace platform::os {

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

// The DOS error number for a host error: errno on POSIX, GetLastError's number on Windows
// (whose first numbers are DOS's own: 2 file not found, 3 path not found, 4 too many open
// files, 5 access denied).
uint16_t DosErrorFor(int hostError);

// Saves a whole file of the player's other than the list (the desktop's settings) as the list
// is saved: a fresh file of a name no file has (PATH.XXXXXX.tmp), created exclusively beside the
// file (beside the end of a chain of symbolic links, so that a link stays a link), given the
// old file's permission bits and owner, its bytes put on the disk, then put in the file's place
// and the folder's new entry put on the disk. Only a regular file is replaced. 0 or the DOS
// error; after a failure the file is as it was and the fresh file gone.
uint16_t SaveWholeFile(const char* path, const void* bytes, uint32_t size);

// --- between the handle table and the save (os_files.cpp, os_save.cpp) ----------------------

// How many handles may be open at once, as under DOS; a handle's index is 0 to MaxOpenFiles - 1.
constexpr int MaxOpenFiles = 15;

uint16_t AskHook(FileOperation operation, const char* name);
// The host's path for a name the game gives (os_folders.h); ErrorPathNotFound, noted, for a
// path too long to keep or a list with no home.
uint16_t HostName(const char* name, char (&path)[PathBytes]);
// Notes, for the report of a failure that may follow, the cause a host error means for a path.
void NoteFailure(const char* name, const char* path, int hostError);
// The index the next handle will have, or -1 when all are in use.
int FreeIndex();
FileHandle TakeHandle(SystemFile file, const char* name, const char* path);
int IndexOf(FileHandle handle);
SystemFile FileOf(FileHandle handle);
const char* NameOf(FileHandle handle);
// Frees a handle without closing its file (the save closes its own).
void ReleaseHandle(FileHandle handle);
// Before anything changes a file: no handle may hand out bytes read before the change.
void DropEveryReadAhead();

// The save's side (os_save.cpp): a handle that CreateReplacement gave ends only by its commit
// or discard; the list opened for reading and writing is remembered, to tell later whether
// another copy saved meanwhile (a list named through a symbolic link must be a regular file
// of exactly 250 bytes, else ErrorAccessDenied); a list that was not there is remembered too.
bool IsReplacement(FileHandle handle);
uint16_t ListOpened(const char* name, const char* path, SystemFile file);
void ListMissing(const char* name);
void DiscardEveryReplacement();
// Undoes every save in progress at once, with async-signal-safe calls alone (a stop signal).
void UndoEverySave();

} // namespace platform::os
