// The idle hint inside the game's waits. The game re-reads the timer until its count has
// passed, as on the PC; here each wait first sleeps until a margin before the end, presents the
// picture when it changed and handles window events meanwhile, and the last stretch is the
// game's own re-reading, which ends the wait to the microsecond.
#include "platform/sdl/sdl_pacing.h"

#include "platform/posix/posix_clock.h"
#include "platform/sdl/sdl_events.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_video.h"
#include "platform/timer.h"

#include <SDL.h>

namespace platform::sdl {
namespace {

uint64_t Margin = FirstSpinMargin;

// Handles window events as they come until the moment, give or take the event wait's
// millisecond; never past it.
void HandleEventsUntil(uint64_t moment) {
    for (;;) {
        uint64_t now = posix::MonotonicNanoseconds();
        if (now + 1000000 > moment) return;
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>((moment - now) / 1000000)) == 0) continue;
        FollowKeyboardOwner();
        HandleEvent(event);
        DrainEvents();
        PresentIfChanged();
    }
}

} // namespace

uint64_t NextSpinMargin(uint64_t margin, uint64_t lateness) {
    if (lateness > margin / 2) {
        uint64_t grown = margin + margin / 2;
        return grown < LargestSpinMargin ? grown : LargestSpinMargin;
    }
    if (margin <= SmallestSpinMargin) return SmallestSpinMargin;
    return margin - (margin - SmallestSpinMargin) / 64;
}

uint64_t SpinMargin() {
    return Margin;
}

} // namespace platform::sdl

namespace platform {

void IdleHint(int32_t units) {
    if (units <= 0) return;
    uint64_t now = posix::MonotonicNanoseconds();
    uint64_t remaining = posix::NanosecondsFromUnits(static_cast<uint64_t>(units));
    // The last stretch: the caller's next readings end the wait.
    if (remaining <= sdl::Margin) return;
    uint64_t wake = now + remaining - sdl::Margin;
    bool events = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (events) {
        // The frame just drawn first, then what came in while it was drawn.
        sdl::PresentIfChanged();
        sdl::DrainEvents();
    }
    // Two sleeps: a long one that may end late, as a long sleep on a virtual machine now and
    // then does by milliseconds, and a short one from an awake processor, which is punctual.
    if (wake > now + sdl::EventWaitGuard) {
        if (events)
            sdl::HandleEventsUntil(wake - sdl::EventWaitGuard);
        else
            posix::SleepUntilNanoseconds(wake - sdl::EventWaitGuard);
    }
    if (posix::MonotonicNanoseconds() >= wake) return;
    posix::SleepUntilNanoseconds(wake);
    sdl::Margin = sdl::NextSpinMargin(sdl::Margin, posix::MonotonicNanoseconds() - wake);
}

} // namespace platform
