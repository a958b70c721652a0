// The web edition's idle hint: how the game's busy waits give the browser its turn. A wait
// sleeps until a margin before its end and leaves the rest to the caller's own readings of the
// timer, which end it; the margin follows how late the browser's timers wake.
#pragma once

#include <cstdint>

namespace platform::web {

// The margin: where it starts, how far one wake-up moves it and its largest, in nanoseconds
// (platform/host/spin_margin.h). The clock carries what a wake-up is late (web_clock.h), so the
// margin only follows the median lateness of the browser's timers.
constexpr uint64_t FirstSpinMarginNs = 300000;
constexpr uint64_t SpinMarginStepNs = 10000;
constexpr uint64_t LargestSpinMarginNs = 1000000;

// The end of a wait that the game's readings alone cover, without giving the browser its turn:
// a turn takes a few hundredths of a millisecond and could end the wait late.
constexpr double LastMomentsMs = 0.1;

// The idle hint (backend::IdleHint): the game waits for about this many more timer units.
void PaceWait(int32_t units);

} // namespace platform::web
