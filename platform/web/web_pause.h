// Leaving the page pauses the game: while the page is hidden or has no keyboard focus during
// play, the clock that the game reads stands still, every key counts as released and the page
// says that the game is paused. The game goes on when the page has the focus again, with the
// time its wait still had. The idle hint does the waiting (web_pacing.cpp).
#pragma once

namespace platform::web {

// The page gained or lost the keyboard focus (or was shown or hidden).
void NoteFocus(bool focused);

// True while the game plays without the focus.
bool PauseWanted();

// A pause begins: the clock stops and the page says so. It ends: both as they were.
void BeginPause();
void EndPause();

// The timer units' clock: performance.now() less the time it stood still, in milliseconds.
double ClockMilliseconds();

} // namespace platform::web
