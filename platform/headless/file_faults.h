// The fault plan and the trace of file operations, for the headless runner and the tests: any
// single operation of the POSIX file service can be made to fail, and every operation is
// recorded. Only they link this; the desktop game's file service knows nothing of it.
#pragma once

#include "platform/os/os_files.h"

#include <cstdint>

namespace platform::headless {

using platform::os::FileOperation;
using platform::os::ShortTransfer;

// Makes the nth (from 1) operation of that kind on the bare file name fail with the DOS error
// number, or with ShortTransfer. The operations of a replacement count as the file's own.
// Returns false when the plan is full.
bool InjectFault(FileOperation operation, const char* name, uint16_t error, uint16_t nth);

// One file operation as it happened: its kind, the bare name a fault would be planned for,
// and which one of that kind on that name it was.
struct TracedOperation {
    FileOperation operation;
    const char* name;
    uint16_t nth;
};

// The operations since the last ResetFiles, in order, at most TraceCapacity of them.
constexpr int TraceCapacity = 8192;
int TracedCount();
const TracedOperation& TracedAt(int index);

// The operation's name as --fail spells it: open, create, seek, read, write, close, rename.
const char* OperationName(FileOperation operation);

// Closes every open file, forgets every planned fault and the trace, and puts the plan in the
// file service's hook.
void ResetFiles();

} // namespace platform::headless
