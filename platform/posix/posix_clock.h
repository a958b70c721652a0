// The timer source and time of day of a backend that runs in real time on a POSIX system (the
// desktop): the PC's tick count and interval timer counter derived from the monotonic clock,
// and sleeping until a moment on that clock.
#pragma once

#include <cstdint>

namespace platform::posix {

// Timer units (1,193,182 per second) in a span of nanoseconds, rounded down; exact and
// never decreasing over any span a process lives.
uint64_t UnitsFromNanoseconds(uint64_t nanoseconds);

// Nanoseconds in a span of timer units, rounded up, so a sleep of them never ends early.
uint64_t NanosecondsFromUnits(uint64_t units);

// Timer units since local midnight of the day the program started, at that moment, read
// once; the tick count starts there as the BIOS's does.
uint64_t StartOfDayUnits();

// Now on the monotonic clock that the timer units come from, in nanoseconds; the idle hint
// plans its sleeps and measures its wake-ups with it.
uint64_t MonotonicNanoseconds();

// Stops the timer units where they are (the game is paused) and lets them run on from there;
// the tick count and the counter stand still with them, so no wait of the game moves on.
void StopClock();
void RunClock();

// Sleeps until the monotonic clock reaches the moment (an absolute deadline, so a late start
// of the sleep does not make it end later), or returns at once when it has.
void SleepUntilNanoseconds(uint64_t monotonic);

} // namespace platform::posix
