// The browser's keys as the PC keyboard sends them: KeyboardEvent.code (the key's place on the
// keyboard, whatever its label) to scan code set 1 for the game's handler during play, and
// KeyboardEvent.key to BIOS keys on the menus, through the shared key table. Plain C++, so the
// native tests check it too.
#pragma once

#include "platform/host/keys.h"

#include <cstdint>

namespace platform::web {

// Modifier bits of a key event as the page reports them.
constexpr uint8_t EventShift = 1;
constexpr uint8_t EventCtrl = 2;
constexpr uint8_t EventAlt = 4;
constexpr uint8_t EventAltGraph = 8;
constexpr uint8_t EventNumLock = 16;

// The set 1 bytes of a press or a release of the key with this KeyboardEvent.code, E0h/E1h
// prefixes included; ctrl turns Pause into Break. Returns the count, 0 for keys the PC keyboard
// does not have.
int Set1BytesForCode(const char* code, bool pressed, bool ctrl, uint8_t out[MaxSet1Bytes]);

// The key's own number (below platform::HeldKeyLimit) for the rule on keys held across the end
// of play: the USB usage code of its place, as the desktop's; -1 for codes the PC keyboard does
// not have.
int KeyNumberForCode(const char* code);

// True for Ctrl+Pause (Ctrl+Break), which the BIOS notes for the next key read.
bool IsBreakCode(const char* code, uint8_t modifiers);

// What a key press on the menus puts into the BIOS buffer: the code page 437 character that
// KeyboardEvent.key types (umlauts from any layout), or for keys without one (arrows, F keys,
// Enter, Esc, the keypad without NumLock) and for Ctrl or Alt with a key, the BIOS word
// (scan code << 8 | character). 0 for nothing.
uint16_t MenuWordFor(const char* code, const char* key, uint8_t modifiers);

} // namespace platform::web
