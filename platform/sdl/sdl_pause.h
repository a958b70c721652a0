// Leaving the window pauses the game, and so do its pause keys (platform/host/pause_keys.h):
// while the window has no keyboard focus during play, or a pause key paused the game, the clock
// that the game reads stands still, every key counts as released and the window shows that the
// game is paused. The game goes on with the time its wait still had. The idle hint does the
// waiting (sdl_pacing.cpp).
#pragma once

namespace platform::sdl {

// Off with --no-pause: the game goes on without the focus, as on the PC.
void SetPauseOnFocusLoss(bool pause);

// The window gained or lost the keyboard focus.
void NoteFocus(bool focused);

// True while the focus is away.
bool FocusAway();

// True while the game plays without the focus and pausing is on, or its keys paused it.
bool PauseWanted();

// A pause begins: the clock stops and the title says so. It ends: both as they were.
void BeginPause();
void EndPause();

} // namespace platform::sdl
