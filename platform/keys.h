// The PC keyboard's keys: their scan code set 1 make codes (with the E0h prefix of the
// enhanced keyboard's extra keys) and the BIOS key words they produce with and without Shift,
// Ctrl and Alt. Shared by every backend, so a key means the same everywhere.
#pragma once

#include <cstdint>

namespace platform {

struct KeyInfo {
    const char* name; // as key scripts name it: "Esc", "Left", "A", "F9", "KP2"
    uint8_t code;     // set 1 make code; the break code is code | 80h
    bool extended;    // sent after an E0h prefix
    uint16_t plain;   // BIOS word, scan code << 8 | character, as the enhanced keyboard's BIOS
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

// The key of that make code, or nullptr.
const KeyInfo* KeyByCode(uint8_t code, bool extended);

// The modifier keys themselves.
const KeyInfo& ShiftKey();
const KeyInfo& CtrlKey();
const KeyInfo& AltKey();

// The BIOS word the key gives with these modifiers (Alt before Ctrl before Shift, as the BIOS
// decides); 0 when the BIOS gives no key for that combination.
uint16_t BiosWordFor(const KeyInfo& key, uint8_t modifiers);

// The set 1 bytes of a press or a release of the key, prefix included; returns their count.
int Set1Bytes(const KeyInfo& key, bool pressed, uint8_t out[2]);

// The longest sequence one key sends: Pause.
constexpr int MaxSet1Bytes = 6;

// The two keys whose bytes no table row gives: Pause sends its whole sequence on the press and
// nothing on the release, and with Ctrl it is Break; Print Screen is wrapped in a fake Shift.
// Both return the count of bytes written to out.
int PauseSet1Bytes(bool pressed, bool ctrl, uint8_t out[MaxSet1Bytes]);
int PrintScreenSet1Bytes(bool pressed, uint8_t out[MaxSet1Bytes]);

} // namespace platform
