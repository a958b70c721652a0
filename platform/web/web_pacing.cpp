// The waits. The game re-reads the timer until its count has passed, as on the PC; here each
// wait first hands the browser its turn until a margin before the end (the picture presented
// and the queued keys handled first), and the last stretch is the game's own re-reading.
#include "platform/web/web_pacing.h"

#include "platform/backend.h"
#include "platform/host/spin_margin.h"
#include "platform/host/timer_units.h"
#include "platform/pc/timer.h"
#include "platform/web/web_clock.h"
#include "platform/web/web_input.h"
#include "platform/web/web_page.h"
#include "platform/web/web_pause.h"
#include "platform/web/web_video.h"

#include <emscripten.h>

namespace platform::web {
namespace {

uint64_t MarginNs = FirstSpinMarginNs;

double MarginMilliseconds() {
    return static_cast<double>(MarginNs) / 1e6;
}

} // namespace

void PaceWait(int32_t units) {
    if (units <= 0) return;
    NoteWait(units);
    double remaining = MsUntilWaitEnd();
    // The last stretch: the caller's next readings end the wait. Until its last moments the
    // browser gets its turn at every reading, so that a key pressed now is in the game's state
    // when the next frame looks at it, as a key is on the PC.
    if (remaining <= MarginMilliseconds()) {
        if (remaining > LastMomentsMs) {
            double now = emscripten_get_now();
            web_sleep_until(now, now + remaining, GameOwnsKeyboard() ? 1 : 0);
            DrainEvents();
        }
        return;
    }
    // The frame just drawn first, then what came in while it was drawn.
    PresentIfChanged();
    DrainEvents();
    // Without the focus the clock stands still, so the wait has as long to go afterwards.
    FollowScreen();
    if (PauseWanted()) {
        while (PauseWanted()) {
            BeginPause();
            web_wait_for_event();
            DrainEvents();
        }
        EndPause();
    }
    double now = emscripten_get_now();
    double realEnd = now + MsUntilWaitEnd();
    double wake = realEnd - MarginMilliseconds();
    if (wake <= now) return; // drawing and keys took the time there was
    web_sleep_until(wake, realEnd, GameOwnsKeyboard() ? 1 : 0);
    double late = emscripten_get_now() - wake;
    uint64_t latenessNs = late > 0 ? static_cast<uint64_t>(late * 1e6) : 0;
    MarginNs = NextMedianMargin(MarginNs, latenessNs, SpinMarginStepNs, LargestSpinMarginNs);
    DrainEvents();
}

} // namespace platform::web
