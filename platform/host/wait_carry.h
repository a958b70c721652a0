// The game measures each frame from the reading of the timer that ended the last one, so on a
// clock that steps coarsely (the browser's, 100 us without cross-origin isolation) or that wakes
// it late, every frame is longer by what that reading overshot. The carry keeps the frames on the
// game's own schedule: the reading that passes a wait's end shows the end itself, the clock that
// the game reads stays behind the host's by the overshoot, and the next wait gives it back. The
// web page's clock uses it (platform/web/web_clock.cpp).
#pragma once

#include <cstdint>

namespace platform {

class WaitCarry {
  public:
    // No more than `largestUnits` is carried: a wake-up later than that (a stall of the page)
    // makes its frame late, as anywhere else, rather than the following frames short.
    explicit WaitCarry(uint64_t largestUnits) : largest_(largestUnits) {}

    // The clock the game reads, in timer units, from the host's: never decreasing, never ahead
    // of the host's, and behind it by at most the largest carry.
    uint64_t Read(uint64_t hostUnits);

    // The game waits until its clock has gone `missingUnits` past its last reading (the idle
    // hint). The first hint of a wait gives back what the last one carried.
    void Waiting(int32_t missingUnits);

    // The host's clock at the end of the wait under way: where to sleep until.
    uint64_t HostEnd() const { return end_ + carried_; }

  private:
    uint64_t largest_;
    uint64_t carried_ = 0; // how far the game's clock is behind the host's
    uint64_t last_ = 0;    // the game's last reading
    uint64_t end_ = 0;     // on the game's clock, while waiting
    bool waiting_ = false;
};

} // namespace platform
