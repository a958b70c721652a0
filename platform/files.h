// DOS file services. Every operation returns 0 or the DOS error number (2 file not found,
// 3 path not found, 4 too many open files, 5 access denied, 6 invalid handle ...). A read or
// write that moves fewer bytes than asked is not an error here: the caller compares the count.
#pragma once

#include <cstdint>

namespace platform {

using FileHandle = uint16_t;

// Opens an existing file for reading and writing, at position 0.
uint16_t OpenFile(const char* name, FileHandle& handle);

// Creates a file, or truncates an existing one to nothing, for writing.
uint16_t CreateFile(const char* name, FileHandle& handle);

// Reads up to count bytes; done tells how many came.
uint16_t ReadFile(FileHandle handle, void* buffer, uint16_t count, uint16_t& done);

// Writes up to count bytes; done tells how many went (fewer on a full disk).
uint16_t WriteFile(FileHandle handle, const void* buffer, uint16_t count, uint16_t& done);

// Moves the file position to a byte from the start.
uint16_t SeekFile(FileHandle handle, uint32_t position);

uint16_t CloseFile(FileHandle handle);

// Renames a file, replacing an existing file of the new name in one step.
uint16_t RenameFile(const char* from, const char* to);

// Deletes a file.
uint16_t DeleteFile(const char* name);

} // namespace platform
