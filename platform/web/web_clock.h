// The browser's timer source: the PC's tick count and interval timer counter derived from
// performance.now(), which never jumps with the wall clock. The game reads it through a carry
// (platform/host/wait_carry.h), so that its frames keep their schedule although the browser's
// clock steps by 5 us, or by 100 us without cross-origin isolation, and its timers wake late.
#pragma once

#include <cstdint>

namespace platform::web {

// The most the game's clock is let fall behind the page's: a wake-up later than that is a stall,
// and its frame is late rather than the next one short.
constexpr double LargestCarryMs = 2.0;

// The timer units now (backend::ClockUnits): from the start of the day, on the clock that
// stands still while the game is paused.
uint64_t ClockUnits();

// The game waits until its clock has gone this many units past its last reading (the idle
// hint), and how long that is from now on the page's clock, in milliseconds (none once it has
// passed). The paused clock stands still, so after a pause the wait has as long to go as before.
void NoteWait(int32_t units);
double MsUntilWaitEnd();

} // namespace platform::web
