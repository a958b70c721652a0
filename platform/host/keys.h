// The PC keyboard's keys, one row a key position: the USB usage code that names the place (SDL's
// scan codes are these codes, and the browser's KeyboardEvent.code names the same places), the
// scan code set 1 make code the PC sends from there (with the E0h prefix of the enhanced
// keyboard's extra keys) and the BIOS key words it gives with and without Shift, Ctrl and Alt.
// Shared by every backend, so a key means the same everywhere; a backend only turns its own
// event into a row.
#pragma once

#include <cstdint>

namespace platform {

struct KeyInfo {
    const char* name;     // as key scripts name it: "Esc", "Left", "A", "F9", "KP2"; nullptr
                          // for a place that has no name of its own
    uint16_t usage;       // USB usage code (keyboard page) of the key's place
    const char* position; // the browser's KeyboardEvent.code for the place: "KeyA", "ArrowLeft";
                          // nullptr where browsers have none
    uint8_t code;         // set 1 make code; the break code is code | 80h
    bool extended;        // sent after an E0h prefix
    uint16_t plain;       // BIOS word, scan code << 8 | character, as the enhanced keyboard's BIOS
                          // stores it; 0 where the BIOS gives none
    uint16_t shift;
    uint16_t ctrl;
    uint16_t alt;
};

// Modifier bits for BiosWordFor.
constexpr uint8_t ModShift = 1;
constexpr uint8_t ModCtrl = 2;
constexpr uint8_t ModAlt = 4;

// The key of that name (as in KeyInfo::name, in any case: "pageup" is "PageUp"), or nullptr.
const KeyInfo* FindKey(const char* name);

// The key at the place of that USB usage code (an SDL scan code), or nullptr for a key the PC
// keyboard does not have.
const KeyInfo* KeyAtUsage(uint16_t usage);

// The key at the place of that KeyboardEvent.code ("KeyZ", "Numpad4"), or nullptr.
const KeyInfo* KeyAtPosition(const char* position);

// The modifier keys themselves, and Pause (with Ctrl, Break).
const KeyInfo& ShiftKey();
const KeyInfo& CtrlKey();
const KeyInfo& AltKey();
const KeyInfo& PauseKey();

// The BIOS word the key gives with these modifiers (Alt before Ctrl before Shift, as the BIOS
// decides); 0 when the BIOS gives no key for that combination.
uint16_t BiosWordFor(const KeyInfo& key, uint8_t modifiers);

// Keypad 7 to 9, 4 to 6, 1 to 3, 0 and the period: digits with NumLock, movement keys without.
bool IsKeypadDigit(const KeyInfo& key);

// The BIOS word of a key that a backend's menus take as a key rather than as typed text: as
// BiosWordFor, but Shift leaves the keypad's movement keys moving (the digits that Shift or
// NumLock make there come to the backends as text, with the layout's own characters).
uint16_t MenuWordFor(const KeyInfo& key, uint8_t modifiers);

// The longest sequence one key sends: Pause.
constexpr int MaxSet1Bytes = 6;

// The set 1 bytes of a press or a release of the key, prefixes included; ctrl says whether a
// Ctrl key is held. Pause sends its whole sequence on the press and nothing on the release, and
// with Ctrl it is Break; Print Screen is wrapped in a fake Shift. Returns the count.
int Set1Bytes(const KeyInfo& key, bool pressed, bool ctrl, uint8_t out[MaxSet1Bytes]);

} // namespace platform
