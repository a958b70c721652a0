#include "platform/web/web_pause.h"

#include "platform/backend.h"
#include "platform/host/pausable_clock.h"
#include "platform/host/pause_keys.h"
#include "platform/host/screen_caption.h"
#include "platform/web/web_page.h"

#include <emscripten.h>

#include <string>

namespace platform::web {
namespace {

bool Focused = true;
bool Stopped = false;
// performance.now() less the time the game's clock stood still, in milliseconds.
PausableClock<double> GameClock;
int32_t ShownPause = 0; // what the page says: 0 nothing, 1 the focus is away, 2 the keys paused
std::string ShownCaption = "QUIBBO";
Screen ShownScreen = Screen::Title;

// What the page is to say of the pause now.
int32_t PauseKind() {
    return KeyPaused() ? 2 : 1;
}

} // namespace

void NoteFocus(bool focused) {
    Focused = focused;
}

bool PauseWanted() {
    return (!Focused || KeyPaused()) && GameOwnsKeyboard();
}

void BeginPause() {
    // The page's words follow the cause, which may change during a pause.
    if (ShownPause != PauseKind()) web_show_paused(ShownPause = PauseKind());
    if (Stopped) return;
    GameClock.Stop(emscripten_get_now());
    Stopped = true;
}

void EndPause() {
    if (!Stopped) return;
    web_show_paused(ShownPause = 0);
    GameClock.Run(emscripten_get_now());
    Stopped = false;
}

void FollowScreen() {
    Screen screen = CurrentScreen();
    std::string caption = ScreenCaption();
    if (screen == ShownScreen && caption == ShownCaption) return;
    ShownScreen = screen;
    ShownCaption = caption;
    web_show_caption(caption.c_str(), static_cast<int32_t>(screen));
}

double ClockMilliseconds() {
    return GameClock.Read(emscripten_get_now());
}

} // namespace platform::web
