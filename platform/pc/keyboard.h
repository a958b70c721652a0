// The BIOS keyboard services as the run-time library uses them: interrupt 16h's buffer of
// typed keys and the Ctrl-Break handling.
#pragma once

#include <cstdint>

namespace platform {

// True when a key is waiting in the BIOS buffer, or the scan code of an extended key read
// before is still to come. Never waits. As the standard BIOS read, it hands on only what an
// 84-key keyboard can type: keystrokes that only an enhanced keyboard makes are dropped.
bool KeyWaiting();

// Waits for one key and returns its code page 437 character, passing over keystrokes that only
// an enhanced keyboard makes. A key without a character comes as 0 and, on the next call, its
// scan code. A Ctrl-Break noted before or during the wait
// empties the BIOS buffer, writes "^C" and a line end and halts with exit code 255.
uint8_t ReadBiosKey();

} // namespace platform
