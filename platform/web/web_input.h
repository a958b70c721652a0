// The browser's keyboard to the PC's: the page's queued key events become set 1 bytes for the
// game's handler during play and BIOS keys on the menus; a layout change re-lays the picture.
#pragma once

namespace platform::web {

// Handles every input the page has queued; returns how many there were.
int DrainEvents();

// Every key still held is released (the game's handler gets the break codes), so nothing
// sticks when the page loses the keyboard.
void ReleaseHeldKeys();

} // namespace platform::web
