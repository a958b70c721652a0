// Key reading on the menus: one BIOS key at a time, and the capitals of code page 437 letters
// with the German umlauts. The title screen waits with these.
#pragma once

#include <cstdint>

// Waits for one key and stores its character; an extended key stores 0 and its scan code
// arrives with the next call. Used by ShowTitleMenu.
void ReadKeyChar(uint8_t& character);

// The capital of a to z and of the umlauts ä, ö, ü (84h, 94h, 81h); every other code as it is.
uint8_t UpCaseGerman(uint8_t character);
