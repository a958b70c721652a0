// The run-time library's checked file operations: each tests its result as soon as the
// platform returns and stops the program with the error report on a failure, naming the
// operation and the file. A short read fails with ErrorReadPastEnd, a short write with
// ErrorDiskWrite.
#pragma once

#include "platform/pc/files.h"

#include <cstdint>

namespace platform {

// Opens for reading and writing (the best-scores list) or for reading only (the data files).
FileHandle CheckedOpen(const char* name, const char* operation);
FileHandle CheckedOpenForReading(const char* name, const char* operation);
void CheckedRead(FileHandle handle, void* buffer, uint16_t count, const char* operation,
                 const char* name);
void CheckedSeek(FileHandle handle, uint32_t position, const char* operation, const char* name);
void CheckedClose(FileHandle handle, const char* operation, const char* name);

} // namespace platform
