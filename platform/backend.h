// What the shared platform code needs from a backend, and what it offers backends. The game's
// modules never include this header.
#pragma once

#include <cstdint>

namespace platform {

// --- offered by the shared code to backends ---------------------------------------------

// Puts a key word (scan code << 8 | character) into the BIOS buffer of 15 keys; false when
// the buffer is full and the key is lost, as on the PC.
bool PushBiosKey(uint16_t word);

// Empties the BIOS buffer and forgets a held-back extended scan code.
void FlushBiosKeys();

// True when a key, a held-back scan code or a Ctrl-Break waits, like KeyWaiting, but without
// taking input in or counting as a progress point of the game: for a runner's own checks.
bool BiosKeysWaiting();

// Notes a Ctrl-Break for the next ReadBiosKey.
void NoteBreak();

// True while a handler of the game's is in interrupt vector 9, so that key bytes must go to it
// and not into the BIOS buffer.
bool GameOwnsKeyboard();

// Delivers one keyboard byte: latches it in port 60h and calls the handler in vector 9.
void RaiseKeyboardInterrupt(uint8_t byte);

// The player ended the program from outside the game (closed its window): a recording notes
// it, then the program halts with the code.
[[noreturn]] void EndFromOutside(uint8_t code);

// How many end-of-interrupt commands port 20h has received; tests use it.
uint32_t EndOfInterruptCount();

// Puts a byte into port 60h; RaiseKeyboardInterrupt does it before calling the handler.
void LatchKeyboardData(uint8_t byte);

// The 64 KB of the video segment, which the display shows in mode 13h.
uint8_t* VideoMemory();

// Counts the DAC loads and mode changes, so a backend can tell that the colours changed.
uint32_t DacGeneration();

// The time of day as GetTimeOfDay reports it, from hundredths of a second since a midnight;
// a count past a day wraps to the next.
void SplitTimeOfDay(uint64_t centiseconds, uint8_t& hour, uint8_t& minute, uint8_t& second,
                    uint8_t& hundredths);

// Makes RandomBelow return these values first, in order, before the generator goes on;
// scripted runs choose their pieces this way.
void ForceRandomValues(const uint16_t* values, uint16_t count);

// Sets the size that LargestFreeBlock reports (the heap behind it always has room).
void SetReportedFreeMemory(uint32_t bytes);

// The shared pieces' own resets, called by ResetSharedState.
void ResetMemory();
void ResetVideo();
void ResetKeyboard();
void ResetInterrupts();
void ResetPorts();
void ResetRandom();
void ResetRunClock();
void ResetReplay();

// Puts the shared platform state back to how a fresh process finds it: text mode, the BIOS's
// vectors, empty buffers, nothing allocated, the exit chain empty.
void ResetSharedState();

// --- provided by each backend ------------------------------------------------------------
namespace backend {

// Timer units since the backend started; the tick count and the interval timer's counter are
// derived from it. May advance the clock itself (a virtual clock charges each reading).
uint64_t ClockUnits();

// Blocks until the BIOS buffer holds a key or a Ctrl-Break was noted.
void WaitForKey();

// Takes in whatever input has arrived, without waiting (KeyWaiting calls it).
void PollKeys();

// Called after every video mode change (the display opens or closes).
void VideoModeChanged(uint8_t mode);

} // namespace backend
} // namespace platform
