// The I/O ports the game touches: 40h the interval timer's channel 0 counter (low byte, then
// high byte), 60h keyboard data, 61h keyboard control, 20h the interrupt controller.
#pragma once

#include <cstdint>

namespace platform {

// Reads a port; a port not listed above answers FFh, as an empty bus does.
uint8_t InPort(uint16_t port);

// Writes a port; only 61h keeps the value, and 20h counts the end-of-interrupt commands (20h).
void OutPort(uint16_t port, uint8_t value);

} // namespace platform
