#include "platform/sdl/sdl_pause.h"

#include "platform/backend.h"
#include "platform/posix/posix_clock.h"
#include "platform/sdl/sdl_events.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_video.h"

#include <SDL.h>

namespace platform::sdl {
namespace {

bool PauseOnFocusLoss = true;
bool Focused = true;

// Everything but the presses: a key pressed without the focus is not down for the game.
void HandleWhilePaused(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN && event.type != SDL_TEXTINPUT) HandleEvent(event);
}

} // namespace

void SetPauseOnFocusLoss(bool pause) {
    PauseOnFocusLoss = pause;
}

void NoteFocus(bool focused) {
    Focused = focused;
}

bool PauseWhileUnfocused() {
    if (!PauseOnFocusLoss || Focused || !GameOwnsKeyboard() || !DisplayOpen()) return false;
    posix::StopClock();
    ShowPausedInTitle(true);
    SDL_Event event;
    while (!Focused && SDL_WaitEvent(&event) != 0) {
        HandleWhilePaused(event);
        while (!Focused && SDL_PollEvent(&event) != 0)
            HandleWhilePaused(event);
        PresentIfChanged();
    }
    // The rest of this batch (the presses that came with the focus) is the game's again.
    DrainEvents();
    ShowPausedInTitle(false);
    posix::RunClock();
    return true;
}

} // namespace platform::sdl
