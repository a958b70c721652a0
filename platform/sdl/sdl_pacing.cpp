// The idle hint inside the game's waits. The game re-reads the timer until its count has
// passed, as on the PC; here each wait first presents the picture when it changed, sleeps until
// a margin before the end and handles window events meanwhile, and the last stretch is the
// game's own re-reading, which ends the wait to the microsecond. Events are taken in at every
// call, so a key that came in the last stretch is not left for the next frame.
#include "platform/sdl/sdl_pacing.h"

#include "platform/host/spin_margin.h"
#include "platform/host/timer_units.h"

#include "platform/os/os_clock.h"
#include "platform/pc/timer.h"
#include "platform/sdl/sdl_events.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_pause.h"
#include "platform/sdl/sdl_video.h"

#include <SDL.h>

namespace platform::sdl {
namespace {

uint64_t MarginNs = FirstSpinMarginNs;
// When the wait of the last call ends, at the latest: a call from then on begins a new wait.
// The margin covers the moments between the caller's reading and the call.
uint64_t WaitEnd = 0;
constexpr uint64_t WaitEndMarginNs = 2000;

// Everything but the presses without the focus: a key pressed then is not down for the game.
// With the focus a press may end a pause of the keys (sdl_input.cpp drops the others).
void HandleWhilePaused(const SDL_Event& event) {
    if (event.type == SDL_TEXTINPUT) return;
    if (event.type != SDL_KEYDOWN || !FocusAway()) HandleEvent(event);
}

// While the game plays without the focus, or its keys paused it: stops the clock, waits for
// window events until the focus comes back and the keys go on (closing the window still ends
// the program, and the picture is drawn again when the window needs it), and lets the clock go
// on. Returns whether it paused.
bool PauseWhileUnfocused() {
    if (!PauseWanted()) return false;
    BeginPause();
    SDL_Event event;
    while (PauseWanted() && SDL_WaitEvent(&event) != 0) {
        HandleWhilePaused(event);
        while (PauseWanted() && SDL_PollEvent(&event) != 0)
            HandleWhilePaused(event);
        PresentIfChanged();
    }
    // The rest of this batch (the presses that came with the focus) is the game's again.
    DrainEvents();
    EndPause();
    return true;
}

// Handles window events as they come until the moment, give or take the event wait's
// millisecond; never past it. Returns true at once when the game paused meanwhile.
bool HandleEventsUntil(uint64_t moment) {
    for (;;) {
        uint64_t now = os::MonotonicNanoseconds();
        if (now + 1000000 > moment) return false;
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>((moment - now) / 1000000)) == 0) continue;
        FollowKeyboardOwner();
        HandleEvent(event);
        DrainEvents();
        PresentIfChanged();
        if (PauseWhileUnfocused()) return true;
    }
}

} // namespace

uint64_t NextSpinMargin(uint64_t marginNs, uint64_t latenessNs) {
    return platform::NextSpinMargin(marginNs, latenessNs, SmallestSpinMarginNs,
                                    LargestSpinMarginNs);
}

uint64_t SpinMarginNs() {
    return MarginNs;
}

void PaceWait(int32_t units) {
    if (units <= 0) return;
    bool events = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    FollowScreen();
    EndIfClosedAfterName();
    uint64_t now = os::MonotonicNanoseconds();
    uint64_t remaining = NsFromUnits(static_cast<uint64_t>(units));
    // A call after the last one's wait has run out begins a wait: the frame just drawn goes
    // out first. (A wait can end after its first call, when that call's sleep ends late.)
    bool waitBegins = now + WaitEndMarginNs >= WaitEnd;
    WaitEnd = now + remaining;
    if (events) {
        if (waitBegins) PresentIfChanged();
        // Every call takes in what has come, the last stretch's too: a key that went down
        // before the game's next look at its table is in the table at that look.
        if (DrainEvents() > 0 && !waitBegins) PresentIfChanged();
        if (PauseWhileUnfocused()) return;
    }
    // The last stretch: the caller's next readings end the wait.
    if (remaining <= MarginNs) return;
    uint64_t wake = now + remaining - MarginNs;
    // Two sleeps: a long one that may end late, as a long sleep on a virtual machine now and
    // then does by milliseconds, and a short one from an awake processor, which is punctual.
    if (wake > now + EventWaitGuardNs) {
        // After a pause the clock has stood still: the caller reads it again.
        if (!events)
            os::SleepUntilNanoseconds(wake - EventWaitGuardNs);
        else if (HandleEventsUntil(wake - EventWaitGuardNs))
            return;
    }
    if (os::MonotonicNanoseconds() < wake) {
        os::SleepUntilNanoseconds(wake);
        MarginNs = NextSpinMargin(MarginNs, os::MonotonicNanoseconds() - wake);
    }
    // What came during the short sleep, before the caller reads the timer again.
    if (events) DrainEvents();
}

} // namespace platform::sdl
