// SDL's keys as the PC keyboard sends them: scan code set 1 bytes for the game's handler during
// play, and BIOS key words for the menus' keys that type no character.
#pragma once

#include <SDL.h>

#include "platform/host/keys.h"

#include <cstdint>

namespace platform::sdl {

// The set 1 bytes of a press or a release of the key, E0h/E1h prefixes included; ctrl says
// whether a Ctrl key is held (Pause becomes Break). Returns the count, 0 for keys the PC
// keyboard does not have.
int Set1BytesFor(SDL_Scancode scancode, bool pressed, bool ctrl, uint8_t out[MaxSet1Bytes]);

// The BIOS modifier bits (platform::ModShift, ModCtrl, ModAlt) of SDL's modifier state. Either
// Alt counts as Alt; whether the right one was AltGr shows only in the text it types.
uint8_t BiosModifiers(uint16_t sdlModifiers);

// What a key press on the menus gives through the key itself rather than through text input.
struct MenuKey {
    uint16_t word;     // BIOS word (scan code << 8 | character) to buffer; 0 for none
    bool swallowsText; // SDL may send text for this press too: the key's own character means
                       // the word stands, another character (AltGr) means the text does
};

// Enter, Backspace, Esc and Tab, keys without a character (arrows, Home, End, Page Up/Down,
// Insert, Delete, F1 to F12, the keypad without NumLock) and Ctrl or Alt with a key give their
// BIOS word; other keys type through text input and give { 0, false }.
MenuKey MenuKeyFor(SDL_Scancode scancode, uint16_t sdlModifiers);

// The keys the platform takes for itself, which the game never sees: F11 and Alt+Enter toggle
// full screen.
bool IsFullScreenToggle(SDL_Scancode scancode, uint16_t sdlModifiers);

// Ctrl+Break (Ctrl+Pause), which the BIOS notes for the next key read.
bool IsBreak(SDL_Scancode scancode, uint16_t sdlModifiers);

} // namespace platform::sdl
