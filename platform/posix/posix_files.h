// DOS file services on a POSIX system, shared by the backends that run on one. Host errors map
// onto the DOS error numbers. A plan of injected faults lets tests and the headless runner make
// any single operation fail.
#pragma once

#include <cstdint>

namespace platform::posix {

enum class FileOperation : uint8_t { Open, Create, Seek, Read, Write, Close, Rename };

// A fault's error number that means "move fewer bytes than asked" instead of an error.
constexpr uint16_t ShortTransfer = 0xFFFF;

// Makes the nth (from 1) operation of that kind on the bare file name fail with the DOS error
// number, or with ShortTransfer. A fault for a name also hits that name + ".tmp", the file
// through which the name is saved. Returns false when the plan is full.
bool InjectFault(FileOperation operation, const char* name, uint16_t error, uint16_t nth);

// One file operation as it happened: its kind, the bare name a fault would be planned for
// (the saved name for its temporary file), and which one of that kind on that name it was.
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

// Forgets every planned fault and the trace, and closes every open file.
void ResetFiles();

// The DOS error number for a host errno value.
uint16_t DosErrorFor(int hostError);

} // namespace platform::posix
