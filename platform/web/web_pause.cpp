#include "platform/web/web_pause.h"

#include "platform/backend.h"
#include "platform/web/web_page.h"

#include <emscripten.h>

namespace platform::web {
namespace {

bool Focused = true;
bool Stopped = false;
double StoppedAt = 0;  // performance.now() when the clock stopped
double StoppedFor = 0; // milliseconds the clock has stood still, all pauses together

} // namespace

void NoteFocus(bool focused) {
    Focused = focused;
}

bool PauseWanted() {
    return !Focused && GameOwnsKeyboard();
}

void BeginPause() {
    if (Stopped) return;
    StoppedAt = emscripten_get_now();
    Stopped = true;
    web_show_paused(1);
}

void EndPause() {
    if (!Stopped) return;
    web_show_paused(0);
    StoppedFor += emscripten_get_now() - StoppedAt;
    Stopped = false;
}

double ClockMilliseconds() {
    return (Stopped ? StoppedAt : emscripten_get_now()) - StoppedFor;
}

} // namespace platform::web
