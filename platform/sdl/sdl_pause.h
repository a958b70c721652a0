// Leaving the window pauses the game: while the window has no keyboard focus during play, the
// clock that the game reads stands still, every key counts as released and the window's title
// says that the game is paused. The game goes on when the window has the focus again, with the
// time its wait still had.
#pragma once

namespace platform::sdl {

// Off with --no-pause: the game goes on without the focus, as on the PC.
void SetPauseOnFocusLoss(bool pause);

// The window gained or lost the keyboard focus.
void NoteFocus(bool focused);

// Called by the idle hint. While the game plays without the focus: stops the clock, waits for
// window events until the focus comes back (closing the window still ends the program, and the
// picture is drawn again when the window needs it), and lets the clock go on. Returns whether
// it paused.
bool PauseWhileUnfocused();

} // namespace platform::sdl
