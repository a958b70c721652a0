// Checked file operations: the test after every call, in one place.
#include "platform/pc/checked_files.h"

#include "platform/pc/system.h"

namespace platform {

// RunError does not come back: it ends in Halt, which throws. A handle is therefore returned only
// after a successful open, and callers need no test of their own.
FileHandle CheckedOpen(const char* name, const char* operation) {
    FileHandle handle = 0;
    uint16_t error = OpenFile(name, handle);
    if (error != 0) RunError(error, operation, name);
    return handle;
}

FileHandle CheckedOpenForReading(const char* name, const char* operation) {
    FileHandle handle = 0;
    uint16_t error = OpenFileForReading(name, handle);
    if (error != 0) RunError(error, operation, name);
    return handle;
}

// The name serves only the report, where DescribeFailure compares it with the name noted last; a
// different spelling there loses the full path and the cause.
void CheckedRead(FileHandle handle, void* buffer, uint16_t count, const char* operation,
                 const char* name) {
    uint16_t done = 0;
    uint16_t error = ReadFile(handle, buffer, count, done);
    if (error != 0) RunError(error, operation, name);
    // ReadFile returns 0 for a short read too, so the count is compared as well, after the error,
    // which keeps its own number.
    if (done != count) RunError(ErrorReadPastEnd, operation, name);
}

void CheckedSeek(FileHandle handle, uint32_t position, const char* operation, const char* name) {
    uint16_t error = SeekFile(handle, position);
    if (error != 0) RunError(error, operation, name);
}

void CheckedClose(FileHandle handle, const char* operation, const char* name) {
    uint16_t error = CloseFile(handle);
    if (error != 0) RunError(error, operation, name);
}

} // namespace platform
