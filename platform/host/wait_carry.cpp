#include "platform/host/wait_carry.h"

namespace platform {

uint64_t WaitCarry::Read(uint64_t host) {
    uint64_t game = host - carried_;
    if (waiting_ && game >= end_) {
        // The reading that ends the wait shows its end, unless the host is too far past it.
        waiting_ = false;
        uint64_t over = game - end_;
        game -= over < largest_ - carried_ ? over : largest_ - carried_;
        carried_ = host - game;
    }
    if (game < last_) game = last_; // the host's clock going back must not take the game's
    return last_ = game;
}

void WaitCarry::Waiting(int32_t missing) {
    if (missing <= 0) return;
    // A new wait: the carry goes back into it, so that it ends where the schedule says. Each
    // hint names the end again from the latest reading, so a wait that some other reading
    // ended (one a little older than the last) leaves nothing stale for the next.
    if (!waiting_) carried_ = 0;
    waiting_ = true;
    end_ = last_ + static_cast<uint64_t>(missing);
}

} // namespace platform
