// DOS file services on a POSIX system, shared by the backends that run on one. Host errors map
// onto the DOS error numbers.
#pragma once

#include <cstdint>

namespace platform::posix {

enum class FileOperation : uint8_t { Open, Create, Seek, Read, Write, Close, Rename };

// A hook's answer that means "move fewer bytes than asked" (half) instead of an error.
constexpr uint16_t ShortTransfer = 0xFFFF;

// Asked before each operation (a delete excepted) with the file's name, and for a rename the new
// name as otherName: 0 lets the operation go on, a DOS error number makes it fail with that,
// ShortTransfer halves a read or a write. The headless runner and the tests plan faults and
// trace the operations through it; no hook is set unless they set one.
using OperationHook = uint16_t (*)(FileOperation operation, const char* name,
                                   const char* otherName);
void SetOperationHook(OperationHook hook);

// Closes every open file; a fresh machine starts with none.
void CloseAllFiles();

// The DOS error number for a host errno value.
uint16_t DosErrorFor(int hostError);

} // namespace platform::posix
