// Leaving the window pauses the game: while the window has no keyboard focus during play, the
// clock that the game reads stands still, every key counts as released and the window's title
// says that the game is paused. The game goes on when the window has the focus again, with the
// time its wait still had. The idle hint does the waiting (sdl_pacing.cpp).
#pragma once

namespace platform::sdl {

// Off with --no-pause: the game goes on without the focus, as on the PC.
void SetPauseOnFocusLoss(bool pause);

// The window gained or lost the keyboard focus.
void NoteFocus(bool focused);

// True while the focus is away.
bool FocusAway();

// True while the game plays without the focus and pausing is on.
bool PauseWanted();

// A pause begins: the clock stops and the title says so. It ends: both as they were.
void BeginPause();
void EndPause();

} // namespace platform::sdl
