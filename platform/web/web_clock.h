// The browser's timer source: the PC's tick count and interval timer counter derived from
// performance.now(), which never jumps with the wall clock.
#pragma once

#include <cstdint>

namespace platform::web {

// Timer units (1,193,182 per second) in a span of milliseconds, rounded down.
uint64_t UnitsFromMilliseconds(double milliseconds);

// Milliseconds in a span of timer units.
double MillisecondsFromUnits(uint64_t units);

} // namespace platform::web
