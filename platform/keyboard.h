// The keyboard as a PC offers it: the BIOS keyboard services (interrupt 16h and the Ctrl-Break
// handling of the run-time library) and the hardware side (interrupt vector 9, the data port,
// the acknowledge and the interrupt controller).
#pragma once

#include <cstdint>

namespace platform {

// True when a key is waiting in the BIOS buffer, or the scan code of an extended key read
// before is still to come. Never waits.
bool KeyWaiting();

// Waits for one key and returns its code page 437 character. A key without a character comes
// as 0 and, on the next call, its scan code. A Ctrl-Break noted before or during the wait
// empties the BIOS buffer, writes "^C" and a line end and halts with exit code 255.
uint8_t ReadBiosKey();

// An interrupt service routine.
using InterruptHandler = void (*)();

// DOS functions 35h and 25h for the interrupt vectors; the game uses vector 9.
InterruptHandler GetInterruptVector(uint8_t vector);
void SetInterruptVector(uint8_t vector, InterruptHandler handler);

// The I/O ports the game touches: 40h the interval timer's channel 0 counter (low byte, then
// high byte), 60h keyboard data, 61h keyboard control, 20h the interrupt controller.
uint8_t InPort(uint16_t port);
void OutPort(uint16_t port, uint8_t value);

} // namespace platform
