// The desktop's keyboard: SDL's key and text events become set 1 bytes for the game's handler
// during play, and BIOS keys (code page 437 characters or 0 and a scan code) on the menus.
#pragma once

#include <SDL.h>

namespace platform::sdl {

// A key press or release. True for a press of the full-screen key (F11 or Alt+Enter), which the
// event handling passes on to the window; the game never sees that key.
bool HandleKeyEvent(const SDL_KeyboardEvent& event);

// Typed text (UTF-8) from SDL's text input.
void HandleTextEvent(const SDL_TextInputEvent& event);

// A key press on the menus may wait for the text that SDL sends right after it; when a batch of
// events has been handled without that text, its BIOS word goes into the buffer.
void FlushPendingKey();

// The window lost the keyboard: every key still held is released, so nothing sticks.
void ReleaseHeldKeys();

// Turns SDL's text input on while the BIOS has the keyboard and off while the game's handler
// has it (on X11 text input would swallow some key events in play). Called before each batch of
// events.
void FollowKeyboardOwner();

// The window opened: text input is set from scratch.
void NoteWindowOpened();

} // namespace platform::sdl
