// The desktop's idle hint: how the game's busy waits sleep. A wait sleeps on an absolute
// deadline until a margin before its end and leaves the rest to the caller's own readings of
// the timer, which end it exactly; the margin follows how late this machine's wake-ups are.
#pragma once

#include <cstdint>

namespace platform::sdl {

// The bounds of the margin and where it starts, in nanoseconds: a spin of 2% of a frame, and at
// most a third of one.
constexpr uint64_t FirstSpinMarginNs = 250000;
constexpr uint64_t SmallestSpinMarginNs = 20000;
constexpr uint64_t LargestSpinMarginNs = 4000000;

// Window events are waited for until this long before the sleep's end, which then sleeps on the
// clock alone: an event wait ends only to the millisecond.
constexpr uint64_t EventWaitGuardNs = 2000000;

// The margin after a wake-up this late (nanoseconds past the moment asked for): half as large
// again after one that used more than half of it, a sixty-fourth nearer the smallest after a
// punctual one. It settles where about one wake-up in fifty uses half of it, so that hardly one
// in five hundred ends past the deadline.
uint64_t NextSpinMargin(uint64_t marginNs, uint64_t latenessNs);

// The margin now; the pacing benchmark reports it.
uint64_t SpinMarginNs();

// The idle hint (backend::IdleHint): the game waits for about this many more timer units.
void PaceWait(int32_t units);

} // namespace platform::sdl
