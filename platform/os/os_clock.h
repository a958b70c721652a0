// The timer source and time of day of a backend that runs in real time (the desktop): the PC's
// tick count and interval timer counter derived from the monotonic clock, and sleeping until a
// moment on that clock. The system's primitives at the end are platform/posix/posix_clock.cpp's
// or platform/windows/windows_clock.cpp's; the rest is real_time_clock.cpp, on top of them.
#pragma once

#include <cstdint>

namespace platform::os {

// The timer units now (backend::ClockUnits): from the start of the day, on the monotonic clock,
// less the time the clock stood still.
uint64_t ClockUnits();

// The local time of day from the wall clock (backend::GetTimeOfDay).
void LocalTimeOfDay(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths);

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

// Nanoseconds since local midnight, from the wall clock.
uint64_t LocalNanosecondsSinceMidnight();

// Readies the sleeps before the clock's first reading (on Linux: no timer slack).
void PrepareSleeps();

} // namespace platform::os
