// The web edition's idle hint: how the game's busy waits give the browser its turn. A wait
// sleeps until a margin before its end and leaves the rest to the caller's own readings of the
// timer, which end it exactly; the margin follows how late the browser's timers wake.
#pragma once

namespace platform::web {

// The bounds of the margin and where it starts, in milliseconds.
constexpr double FirstSpinMargin = 0.5;
constexpr double SmallestSpinMargin = 0.05;
constexpr double LargestSpinMargin = 2.0;

// The end of a wait that the game's readings alone cover, without giving the browser its turn:
// a turn takes a few hundredths of a millisecond and could end the wait late.
constexpr double LastMoments = 0.1;

// The margin after a wake-up this late (milliseconds past the moment asked for): half as large
// again after one that used more than half of it, a sixty-fourth nearer the smallest after a
// punctual one.
double NextSpinMargin(double margin, double lateness);

// The margin now; the benchmark reports it.
double SpinMargin();

} // namespace platform::web
