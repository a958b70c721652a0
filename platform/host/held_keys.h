// Keys held down across the end of play. A key still held when the game's handler leaves
// vector 9 goes on repeating, and on the PC its repeats reached the BIOS: Down held through the
// lock that ends a game typed "P"s into the name, or started the next game from the title
// screen. Every backend tells this module of its key presses and releases and drops the presses
// it refuses, until the key is released. A fresh press, and keys typed ahead before the game,
// are not touched.
#pragma once

#include <cstdint>

namespace platform {

// Keys are the backend's own numbers, below this (SDL's scan codes, for instance).
constexpr uint16_t HeldKeyLimit = 512;

// A press of the key, a repeat or not; false when the key has been held since the game's
// handler was removed, and the press (and any character it types) is to be dropped.
bool TakeKeyPress(uint16_t key);

// A release of the key: its next press counts again.
void NoteKeyRelease(uint16_t key);

// Every key counts as released (the window lost the keyboard).
void ForgetHeldKeys();

// As a fresh process finds it: no key down.
void ResetHeldKeys();

} // namespace platform
