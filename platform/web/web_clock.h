// The browser's timer source: the PC's tick count and interval timer counter derived from
// performance.now(), which never jumps with the wall clock.
#pragma once

#include <cstdint>

namespace platform::web {

// The timer units now (backend::ClockUnits): from the start of the day, on the clock that
// stands still while the game is paused.
uint64_t ClockUnits();

} // namespace platform::web
