// Leaving the page pauses the game, and so do its pause keys (platform/host/pause_keys.h): while
// the page is hidden or has no keyboard focus during play, or a pause key paused the game, the
// clock that the game reads stands still, every key counts as released and the page says that
// the game is paused and what goes on. The game goes on with the time its wait still had. The
// idle hint does the waiting (web_pacing.cpp).
#pragma once

namespace platform::web {

// The page gained or lost the keyboard focus (or was shown or hidden).
void NoteFocus(bool focused);

// True while the game plays without the focus, or its keys paused it.
bool PauseWanted();

// A pause begins: the clock stops and the page says so. It ends: both as they were.
void BeginPause();
void EndPause();

// The page's caption and its buttons follow the screen up now (platform/host/screen_caption.h);
// the key waits and checks call it after they note how the game asked.
void FollowScreen();

// The timer units' clock: performance.now() less the time it stood still, in milliseconds.
double ClockMilliseconds();

} // namespace platform::web
