// The interval timer: the BIOS tick count joined with the interval timer's down-counter, one
// unit per counter step (1,193,182 per second, 65536 per tick). Every timed step marks the time
// first and waits at its end for a fixed number of units.
#pragma once

#include <cstdint>

// One reading of both time sources, taken together.
struct TimerReading {
    uint32_t ticks; // BIOS timer interrupts since midnight
    uint16_t count; // the interval timer's channel 0 counter; counts down
};

// The start of the interval being measured; one for the whole program, set by MarkTime.
extern TimerReading TimerMark;

// The latest reading of ElapsedTime or WaitUntilElapsed.
extern TimerReading TimerNow;

// The mean cost of a MarkTime and an ElapsedTime, in units; subtracted from every measurement.
extern int32_t TimerOverhead;

// The intervals the game waits for.
constexpr int32_t FrameUnits = 15000;     // one frame of play
constexpr int32_t NameEntryUnits = 20000; // one pass of name entry
constexpr int32_t LineClearUnits = 45000; // one step of the line-clear animation

// One consistent reading: read again whenever a timer interrupt came in during it.
TimerReading ReadTimer();

// Starts an interval: TimerMark := a reading.
void MarkTime();

// Units passed since TimerMark, less TimerOverhead; may be slightly negative right after a mark.
int32_t ElapsedTime();

// Returns after the first reading that shows at least count units since TimerMark.
void WaitUntilElapsed(int32_t count);

// Start-up step of the timer: measures TimerOverhead over 100 mark-and-measure pairs.
void CalibrateTimer();
