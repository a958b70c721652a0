// The desktop's event loop: what the game's waits (the idle hint, a key wait, a key check) do
// with SDL's events.
#pragma once

#include <SDL.h>

namespace platform::sdl {

// Acts on one event: keys and text to the keyboard, window changes to the display, and a
// closed window ends the program through the exit chain with exit code 0.
void HandleEvent(const SDL_Event& event);

// Handles every event that has arrived, without waiting; returns how many there were.
int DrainEvents();

// How long before an idle deadline the idle hint stops sleeping and hands back to the caller's
// own re-reading of the timer (about a millisecond, in timer units): sleeping ends only roughly
// on time, the re-reading ends exactly on time.
constexpr uint32_t IdleSpinUnits = 1193;

} // namespace platform::sdl
