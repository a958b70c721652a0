// The waits. The game re-reads the timer until its count has passed, as on the PC; here each
// wait first hands the browser its turn until a margin before the end (the picture presented
// and the queued keys handled first), and the last stretch is the game's own re-reading.
#include "platform/web/web_pacing.h"

#include "platform/backend.h"
#include "platform/spin_margin.h"
#include "platform/system.h"
#include "platform/timer.h"
#include "platform/web/web_clock.h"
#include "platform/web/web_input.h"
#include "platform/web/web_page.h"
#include "platform/web/web_pause.h"
#include "platform/web/web_video.h"

#include <emscripten.h>

namespace platform::web {
namespace {

uint64_t Margin = FirstSpinMargin; // nanoseconds

double MarginMilliseconds() {
    return static_cast<double>(Margin) / 1e6;
}

} // namespace
} // namespace platform::web

namespace platform {

void IdleHint(int32_t units) {
    if (units <= 0) return;
    double remaining = web::MillisecondsFromUnits(static_cast<uint64_t>(units));
    // Where the wait ends on the game's clock, which stands still while the game is paused.
    double end = web::ClockMilliseconds() + remaining;
    // The last stretch: the caller's next readings end the wait. Until its last moments the
    // browser gets its turn at every reading, so that a key pressed now is in the game's state
    // when the next frame looks at it, as a key is on the PC.
    if (remaining <= web::MarginMilliseconds()) {
        if (remaining > web::LastMoments) {
            double now = emscripten_get_now();
            web_sleep_until(now, now + remaining, GameOwnsKeyboard() ? 1 : 0);
            web::DrainEvents();
        }
        return;
    }
    // The frame just drawn first, then what came in while it was drawn.
    web::PresentIfChanged();
    web::DrainEvents();
    // Without the focus the clock stands still, so the wait has as long to go afterwards.
    if (web::PauseWanted()) {
        web::BeginPause();
        while (web::PauseWanted()) {
            web_wait_for_event();
            web::DrainEvents();
        }
        web::EndPause();
    }
    double now = emscripten_get_now();
    double realEnd = now + (end - web::ClockMilliseconds());
    double wake = realEnd - web::MarginMilliseconds();
    if (wake <= now) return; // drawing and keys took the time there was
    web_sleep_until(wake, realEnd, GameOwnsKeyboard() ? 1 : 0);
    double late = emscripten_get_now() - wake;
    uint64_t lateness = late > 0 ? static_cast<uint64_t>(late * 1e6) : 0;
    web::Margin =
        NextSpinMargin(web::Margin, lateness, web::SmallestSpinMargin, web::LargestSpinMargin);
    web::DrainEvents();
}

void backend::WaitForKey() {
    web::PresentIfChanged();
    if (web::DrainEvents() > 0) return; // the caller looks at the buffer again
    web_wait_for_event();
    web::DrainEvents();
    web::PresentIfChanged();
}

void backend::PollKeys() {
    web::DrainEvents();
}

void WriteText(const char* text) {
    web_write_text(text);
}

} // namespace platform
