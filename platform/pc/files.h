// DOS file services. Every operation returns 0 or a DOS error number (DosError). A read or
// write that moves fewer bytes than asked is not an error here: the caller compares the count.
#pragma once

#include <cstdint>

namespace platform {

using FileHandle = uint16_t;

// The error numbers the file services return and the run-time library reports; the report line
// and the exit code carry the number itself, so each keeps its DOS value.
enum DosError : uint16_t {
    ErrorNone = 0,
    ErrorFileNotFound = 2,
    ErrorPathNotFound = 3,
    ErrorTooManyOpenFiles = 4,
    ErrorAccessDenied = 5,
    ErrorInvalidHandle = 6,
    ErrorOutOfMemory = 8,
    ErrorInvalidAccess = 12,
    ErrorInvalidData = 13, // the game's own loaders: a picture, tile or glyph that does not fit
    ErrorWriteFault = 29,  // any other failure of the device
    ErrorReadPastEnd = 100,
    ErrorDiskWrite = 101,
};

// Names are the game's bare names: where a bare name is not in the folder as given, the file
// whose name matches it regardless of case stands for it, as DOS found files (the exact name
// wins where both exist).

// Opens an existing file for reading and writing, at position 0.
uint16_t OpenFile(const char* name, FileHandle& handle);

// Opens an existing file for reading only, at position 0: the data files, which the game never
// writes and which may belong to another user or lie on a medium that cannot be written.
uint16_t OpenFileForReading(const char* name, FileHandle& handle);

// Reads up to count bytes; done tells how many came.
uint16_t ReadFile(FileHandle handle, void* buffer, uint16_t count, uint16_t& done);

// Writes up to count bytes; done tells how many went (fewer on a full disk).
uint16_t WriteFile(FileHandle handle, const void* buffer, uint16_t count, uint16_t& done);

// Moves the file position to a byte from the start.
uint16_t SeekFile(FileHandle handle, uint32_t position);

uint16_t CloseFile(FileHandle handle);

// A file written whole to take the place of an existing one (or of none yet), so that a failure
// on the way leaves the old file as it was. The replacement is a fresh file of a name no other
// file has, created beside the file itself (beside the target of a symbolic link) and renamed
// over it by the commit, which carries the file's permission bits and group over. Where no such
// file can be created, or the file must keep its owner or its other hard links, the file itself
// is rewritten in place, and its old bytes are put back after a failure. The handle takes
// writes; the commit or the discard closes it.
uint16_t CreateReplacement(const char* name, FileHandle& handle);
// Puts the replacement in the file's place, its bytes on the disk first; after a failure the
// file is as it was before.
uint16_t CommitReplacement(FileHandle handle);
// Gives a replacement up after a failure: the fresh file is removed, a file rewritten in place
// gets its old bytes back.
uint16_t DiscardReplacement(FileHandle handle);

} // namespace platform
