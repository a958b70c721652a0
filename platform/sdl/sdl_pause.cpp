/*
 * Works out from the focus, the setting and the pause keys whether play should stand still, and
 * stops and restarts the clock.
 */
#include "platform/sdl/sdl_pause.h"

#include "platform/backend.h"
#include "platform/host/pause_keys.h"
#include "platform/os/os_clock.h"
#include "platform/sdl/sdl_video.h"

namespace platform::sdl {
namespace {

bool PauseOnFocusLoss = true;
bool Focused = true;

} // namespace

void SetPauseOnFocusLoss(bool pause) {
    PauseOnFocusLoss = pause;
}

void NoteFocus(bool focused) {
    Focused = focused;
}

bool FocusAway() {
    return !Focused;
}

bool PauseWanted() {
    // With PauseOnFocusLoss off a pause key still pauses; once the display closes, neither cause
    // holds a waiting loop.
    return ((PauseOnFocusLoss && !Focused) || KeyPaused()) && GameOwnsKeyboard() && DisplayOpen();
}

void BeginPause() {
    os::StopClock();
    ShowPaused(true);
}

void EndPause() {
    ShowPaused(false);
    os::RunClock();
}

} // namespace platform::sdl
