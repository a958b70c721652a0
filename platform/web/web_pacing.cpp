// The waits. The game re-reads the timer until its count has passed, as on the PC; here each
// wait first hands the browser its turn until a margin before the end (the picture presented
// and the queued keys handled first), and the last stretch is the game's own re-reading.
#include "platform/web/web_pacing.h"

#include "platform/backend.h"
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

double Margin = FirstSpinMargin;

} // namespace

double NextSpinMargin(double margin, double lateness) {
    if (lateness > margin / 2) {
        double grown = margin + margin / 2;
        return grown < LargestSpinMargin ? grown : LargestSpinMargin;
    }
    if (margin <= SmallestSpinMargin) return SmallestSpinMargin;
    return margin - (margin - SmallestSpinMargin) / 64;
}

double SpinMargin() {
    return Margin;
}

} // namespace platform::web

namespace platform {

void IdleHint(int32_t units) {
    if (units <= 0) return;
    double remaining = web::MillisecondsFromUnits(static_cast<uint64_t>(units));
    // The last stretch: the caller's next readings end the wait.
    if (remaining <= web::Margin) return;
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
    double wake = now + remaining - web::Margin;
    web_sleep_until(wake, now + remaining);
    double late = emscripten_get_now() - wake;
    web::Margin = web::NextSpinMargin(web::Margin, late > 0 ? late : 0);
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
