// How far ahead of a wait's end a backend stops sleeping and lets the game's own readings of the
// timer end the wait: a margin that follows how late the machine's wake-ups are. Shared by the
// backends that sleep in real time (the desktop, the web page).
#pragma once

#include <cstdint>

namespace platform {

// The margin after a wake-up this late (nanoseconds past the moment asked for), within the
// bounds: half as large again after one that used more than half of it, a sixty-fourth nearer
// the smallest after a punctual one. It settles where about one wake-up in fifty uses half of
// it, so that hardly one in five hundred ends past the deadline.
uint64_t NextSpinMargin(uint64_t marginNs, uint64_t latenessNs, uint64_t smallestNs,
                        uint64_t largestNs);

// The margin for a backend whose clock carries a late wake-up into the next wait
// (wait_carry.h), so that lateness costs only its own frame's moment and not the schedule: a
// step nearer the lateness after each wake-up, within the largest. It settles at the median
// lateness, where half the wake-ups leave a short last stretch and half come a little late,
// which spends far less time awake than covering the tail does.
uint64_t NextMedianMargin(uint64_t marginNs, uint64_t latenessNs, uint64_t stepNs,
                          uint64_t largestNs);

} // namespace platform
