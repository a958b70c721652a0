// The desktop's event loop: what the game's waits (the idle hint, a key wait, a key check) do
// with SDL's events.
#pragma once

#include <SDL.h>

namespace platform::sdl {

// Acts on one event: keys and text to the keyboard, window changes to the display, and a
// closed window ends the program through the exit chain with exit code 0; closed while a name
// is asked for, it first enters the name as typed so far, which the player earned.
void HandleEvent(const SDL_Event& event);

// The window was closed in name entry and the name has gone in: ends the program as closing
// it does. The key waits call it.
void EndIfClosedAfterName();

// Handles every event that has arrived, without waiting; returns how many there were.
int DrainEvents();

} // namespace platform::sdl
