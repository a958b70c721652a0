// The BIOS data area word reads that the interval timer needs, and the idle hint that lets a
// busy wait give the processor back.
#pragma once

#include <cstdint>

namespace platform {

// Timer units per second of the PC's interval timer; a tick of the BIOS is 65536 of them.
constexpr uint32_t TimerUnitsPerSecond = 1193182;

// Offset of the 32-bit timer tick count in the BIOS data area (segment 0040h).
constexpr uint16_t BiosTickCountOffset = 0x006C;

// Reads one 16-bit word of the BIOS data area at segment 0040h; the timer interrupt may change
// the tick count between two reads.
uint16_t ReadBiosDataWord(uint16_t offset);

// Counts one point of the game's own progress; the game's timer calls it at the end of every
// mark and of every wait, and the key check and read count too. A recording places what came
// from outside by these points.
void CountProgressPoint();

// Tells the platform that the caller waits for about this many more timer units. The backend
// may sleep for part of it or advance a virtual clock; the caller reads the timer again
// afterwards and decides itself whether the wait is over.
void IdleHint(int32_t units);

} // namespace platform
