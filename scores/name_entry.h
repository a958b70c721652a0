// Name entry after a game whose score reaches the best-scores list.
#pragma once

#include <cstdint>

// The longest name that can be typed; the list itself has room for 20 characters.
constexpr uint8_t NameEntryCapacity = 18;

// The 70 codes that may be typed into a name, as a set of 256 bits (bit c % 8 of byte c / 8):
// space, digits, A to Z, a to z, and ü ä Ä ö Ö Ü ß of code page 437.
extern const uint8_t NameCharSet[32];

// True when the code may be typed into a name.
bool InNameCharSet(uint8_t character);

// Asks for a name when Score reaches place 10, enters it and saves the list; else returns.
// The last step of PlayGame, with the keyboard back with the BIOS.
void EnterHighScoreName();
