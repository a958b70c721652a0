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

} // namespace platform::sdl
