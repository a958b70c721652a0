// DOS file services on a POSIX system, shared by the backends that run on one. Host errors map
// onto the DOS error numbers.
#pragma once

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

// Closes every open file; a fresh machine starts with none.
void CloseAllFiles();

// The DOS error number for a host errno value.
uint16_t DosErrorFor(int hostError);

} // namespace platform::posix
