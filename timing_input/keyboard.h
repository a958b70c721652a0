// The keyboard state handler used during play: a table of the keys held down, kept by the
// game's own handler in interrupt vector 9.
#pragma once

#include <cstdint>

// One byte per scan code set 1 make code: 1 while the key is down.
extern volatile uint8_t KeyState[128];

// Start-up step: registers KeyboardCleanup in the exit chain.
void InitKeyboard();

// Clears KeyState and puts KeyboardInterrupt into vector 9; nothing if already installed.
void InstallKeyboardHandler();

// Puts the saved handler back into vector 9; nothing if not installed.
void RemoveKeyboardHandler();
