// One file that the file service keeps in memory instead of on a disk, known by its bare name:
// a playback's copy of the best scores, so that a playback never touches a list of the player's
// and a machine that checks many runs writes no file (and waits for no disk) for them. The file
// service (platform/os/os_files.cpp, os_save.cpp) hands that name's
// operations here once its fault hook has let the open go ahead; memory meets no fault of a
// disk's after that (a fault plan is for the player's files).
#pragma once

#include "platform/pc/files.h"

#include <cstdint>
#include <vector>

namespace platform {

// From now on the file of this bare name is kept in memory with these bytes; present false: it
// does not exist until a replacement is committed. Ends the one kept before.
void KeepFileInMemory(const char* name, bool present, const std::vector<uint8_t>& bytes);
// Ends it, with its bytes as the run left them; false when it does not exist (or none is kept).
bool EndFileInMemory(std::vector<uint8_t>& bytes);

// --- for the file service ----------------------------------------------------------------

// True for the kept file's name while one is kept.
bool IsFileInMemory(const char* name);
// True for a handle that MemoryOpen or MemoryCreateReplacement gave.
bool IsMemoryHandle(FileHandle handle);

// OpenFile and OpenFileForReading (the hook asked already), and the operations on its handles,
// with the file service's results: ErrorFileNotFound for a file that does not exist yet, a short
// read at its end, a replacement that takes the file's place only when committed.
uint16_t MemoryOpen(const char* name, FileHandle& handle);
uint16_t MemoryRead(FileHandle handle, void* buffer, uint16_t count, uint16_t& done);
uint16_t MemoryWrite(FileHandle handle, const void* buffer, uint16_t count, uint16_t& done);
uint16_t MemorySeek(FileHandle handle, uint32_t position);
uint16_t MemoryClose(FileHandle handle);
uint16_t MemoryCreateReplacement(const char* name, FileHandle& handle);
uint16_t MemoryCommit(FileHandle handle);
uint16_t MemoryDiscard(FileHandle handle);

} // namespace platform
