#include "platform/web/web_pause.h"

#include "platform/backend.h"
#include "platform/web/web_input.h"
#include "platform/web/web_page.h"

#include <emscripten.h>

namespace platform::web {
namespace {

bool Focused = true;
double StoppedFor = 0; // milliseconds the clock has stood still, all pauses together

} // namespace

void NoteFocus(bool focused) {
    Focused = focused;
}

bool PauseWanted() {
    return !Focused && GameOwnsKeyboard();
}

void WaitWhilePaused() {
    double stoppedAt = emscripten_get_now();
    web_show_paused(1);
    while (PauseWanted()) {
        web_wait_for_event();
        DrainEvents();
    }
    web_show_paused(0);
    StoppedFor += emscripten_get_now() - stoppedAt;
}

double ClockMilliseconds() {
    return emscripten_get_now() - StoppedFor;
}

} // namespace platform::web
