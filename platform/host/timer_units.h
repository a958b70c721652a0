// The one set of conversions between timer units (TimerUnitsPerSecond, the interval timer's
// rate) and the spans that the backends' clocks count, each with its units in its name.
#pragma once

#include <cstdint>

namespace platform {

// Timer units in a span of nanoseconds, rounded down; exact and never decreasing over any span
// a process lives (the desktop's clock).
uint64_t UnitsFromNs(uint64_t ns);

// Nanoseconds in a span of timer units, rounded up, so that a sleep of them never ends early.
uint64_t NsFromUnits(uint64_t units);

// Timer units in a span of milliseconds, to the nearest; none for a span of none or less (the
// key scripts' times, the web page's clock).
uint64_t UnitsFromMs(double ms);

// Milliseconds in a span of timer units.
double MsFromUnits(uint64_t units);

} // namespace platform
