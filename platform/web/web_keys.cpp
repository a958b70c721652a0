// The key table from KeyboardEvent.code names to scan code set 1, typed in from the PC keyboard;
// the BIOS words come from the shared key table.
#include "platform/web/web_keys.h"

#include "platform/cp437.h"
#include "platform/keys.h"

#include <cstring>

namespace platform::web {
namespace {

// One key that sends a single scan code; extended means that an E0h byte goes before it.
struct Set1Code {
    const char* code;
    uint8_t set1;
    bool extended;
};

// KeyNumberForCode derives a key's number from its position here, so moving a row renumbers keys,
// and each added row raises the highest number, which has to stay below HeldKeyLimit. The scan
// code alone does not identify a row: Numpad7 and Home are both 47h and differ only in extended.
// Pause and PrintScreen have no row because the functions below handle them by name.
const Set1Code Set1Codes[] = {
    {"Escape", 0x01, false},
    {"Digit1", 0x02, false},
    {"Digit2", 0x03, false},
    {"Digit3", 0x04, false},
    {"Digit4", 0x05, false},
    {"Digit5", 0x06, false},
    {"Digit6", 0x07, false},
    {"Digit7", 0x08, false},
    {"Digit8", 0x09, false},
    {"Digit9", 0x0A, false},
    {"Digit0", 0x0B, false},
    {"Minus", 0x0C, false},
    {"Equal", 0x0D, false},
    {"Backspace", 0x0E, false},
    {"Tab", 0x0F, false},
    {"KeyQ", 0x10, false},
    {"KeyW", 0x11, false},
    {"KeyE", 0x12, false},
    {"KeyR", 0x13, false},
    {"KeyT", 0x14, false},
    {"KeyY", 0x15, false},
    {"KeyU", 0x16, false},
    {"KeyI", 0x17, false},
    {"KeyO", 0x18, false},
    {"KeyP", 0x19, false},
    {"BracketLeft", 0x1A, false},
    {"BracketRight", 0x1B, false},
    {"Enter", 0x1C, false},
    {"ControlLeft", 0x1D, false},
    {"KeyA", 0x1E, false},
    {"KeyS", 0x1F, false},
    {"KeyD", 0x20, false},
    {"KeyF", 0x21, false},
    {"KeyG", 0x22, false},
    {"KeyH", 0x23, false},
    {"KeyJ", 0x24, false},
    {"KeyK", 0x25, false},
    {"KeyL", 0x26, false},
    {"Semicolon", 0x27, false},
    {"Quote", 0x28, false},
    {"Backquote", 0x29, false},
    {"ShiftLeft", 0x2A, false},
    {"Backslash", 0x2B, false},
    {"KeyZ", 0x2C, false},
    {"KeyX", 0x2D, false},
    {"KeyC", 0x2E, false},
    {"KeyV", 0x2F, false},
    {"KeyB", 0x30, false},
    {"KeyN", 0x31, false},
    {"KeyM", 0x32, false},
    {"Comma", 0x33, false},
    {"Period", 0x34, false},
    {"Slash", 0x35, false},
    {"ShiftRight", 0x36, false},
    {"NumpadMultiply", 0x37, false},
    {"AltLeft", 0x38, false},
    {"Space", 0x39, false},
    {"CapsLock", 0x3A, false},
    {"F1", 0x3B, false},
    {"F2", 0x3C, false},
    {"F3", 0x3D, false},
    {"F4", 0x3E, false},
    {"F5", 0x3F, false},
    {"F6", 0x40, false},
    {"F7", 0x41, false},
    {"F8", 0x42, false},
    {"F9", 0x43, false},
    {"F10", 0x44, false},
    {"NumLock", 0x45, false},
    {"ScrollLock", 0x46, false},
    {"Numpad7", 0x47, false},
    {"Numpad8", 0x48, false},
    {"Numpad9", 0x49, false},
    {"NumpadSubtract", 0x4A, false},
    {"Numpad4", 0x4B, false},
    {"Numpad5", 0x4C, false},
    {"Numpad6", 0x4D, false},
    {"NumpadAdd", 0x4E, false},
    {"Numpad1", 0x4F, false},
    {"Numpad2", 0x50, false},
    {"Numpad3", 0x51, false},
    {"Numpad0", 0x52, false},
    {"NumpadDecimal", 0x53, false},
    {"IntlBackslash", 0x56, false}, // the < > | key of ISO keyboards
    {"F11", 0x57, false},
    {"F12", 0x58, false},
    {"NumpadEnter", 0x1C, true},
    {"ControlRight", 0x1D, true},
    {"NumpadDivide", 0x35, true},
    {"AltRight", 0x38, true},
    {"Home", 0x47, true},
    {"ArrowUp", 0x48, true},
    {"PageUp", 0x49, true},
    {"ArrowLeft", 0x4B, true},
    {"ArrowRight", 0x4D, true},
    {"End", 0x4F, true},
    {"ArrowDown", 0x50, true},
    {"PageDown", 0x51, true},
    {"Insert", 0x52, true},
    {"Delete", 0x53, true},
    {"MetaLeft", 0x5B, true},
    {"MetaRight", 0x5C, true},
    {"ContextMenu", 0x5D, true},
};

// Returns a pointer into Set1Codes itself, not to a copy; KeyNumberForCode subtracts the table's
// start from it. The comparison is exact, including case, and a null or unknown code gives
// nullptr.
const Set1Code* FindSet1(const char* code) {
    if (code == nullptr) return nullptr;
    for (const Set1Code& entry : Set1Codes)
        if (std::strcmp(entry.code, code) == 0) return &entry;
    return nullptr;
}

// Keypad 7 to 9, 4 to 6, 1 to 3, 0 and the period: digits with NumLock, movement keys without.
bool IsKeypadDigit(const KeyInfo& key) {
    // The extended keys have to be ruled out because the arrows and the block around Home share
    // these codes. 4Ah and 4Eh, the keypad's minus and plus, lie inside the range but are not
    // digits.
    return !key.extended && key.code >= 0x47 && key.code <= 0x53 && key.code != 0x4A &&
           key.code != 0x4E;
}

// The one code point of a KeyboardEvent.key that types a character ("a", "Ä", " "); named keys
// ("Enter", "ArrowLeft", "Dead") have longer names.
bool SingleCodePoint(const char* key, uint32_t& codePoint) {
    // Decodes one UTF-8 sequence: the first byte tells how many continuation bytes follow, and
    // each of those adds six bits. "Ä" arrives as C3h 84h: 03h shifted left by six, with 04h
    // added, gives C4h. The key must not be null, and codePoint may have been written even when
    // the result is false.
    const auto* bytes = reinterpret_cast<const unsigned char*>(key);
    size_t length = std::strlen(key);
    int extra;
    if (length == 0) return false;
    if (bytes[0] < 0x80) {
        codePoint = bytes[0];
        extra = 0;
    } else if ((bytes[0] & 0xE0) == 0xC0) {
        codePoint = bytes[0] & 0x1Fu;
        extra = 1;
    } else if ((bytes[0] & 0xF0) == 0xE0) {
        codePoint = bytes[0] & 0x0Fu;
        extra = 2;
    } else if ((bytes[0] & 0xF8) == 0xF0) {
        codePoint = bytes[0] & 0x07u;
        extra = 3;
    } else {
        return false;
    }
    // The text has to be exactly one sequence long. This turns away named keys, as "Enter" starts
    // with a one-byte character but has five bytes, and it also keeps the loop below within the
    // string.
    if (length != static_cast<size_t>(extra) + 1) return false;
    for (int i = 1; i <= extra; ++i) {
        if ((bytes[i] & 0xC0) != 0x80) return false;
        codePoint = codePoint << 6 | (bytes[i] & 0x3Fu);
    }
    // Control characters are refused, so they cannot count as typed text.
    return codePoint >= 0x20 && codePoint != 0x7F;
}

} // namespace

// A release is the press code with bit 7 set, after the same prefix: ArrowUp sends E0h 48h when
// pressed and E0h C8h when released. Only Pause takes ctrl into account. For an unknown or null
// code nothing is written to out.
int Set1BytesForCode(const char* code, bool pressed, bool ctrl, uint8_t out[MaxSet1Bytes]) {
    if (code != nullptr && std::strcmp(code, "Pause") == 0)
        return PauseSet1Bytes(pressed, ctrl, out);
    if (code != nullptr && std::strcmp(code, "PrintScreen") == 0)
        return PrintScreenSet1Bytes(pressed, out);
    const Set1Code* entry = FindSet1(code);
    if (entry == nullptr) return 0;
    int count = 0;
    if (entry->extended) out[count++] = 0xE0;
    out[count++] = static_cast<uint8_t>(pressed ? entry->set1 : entry->set1 | 0x80);
    return count;
}

// The two keys without a table row take 1 and 2, and the rows follow from 3 on (Escape is 3), so
// no two keys share a number. Left and right Ctrl have rows of their own and therefore count as
// different keys.
int KeyNumberForCode(const char* code) {
    if (code == nullptr) return -1;
    if (std::strcmp(code, "Pause") == 0) return 1;
    if (std::strcmp(code, "PrintScreen") == 0) return 2;
    const Set1Code* entry = FindSet1(code);
    return entry == nullptr ? -1 : static_cast<int>(entry - Set1Codes) + 3;
}

bool IsBreakCode(const char* code, uint8_t modifiers) {
    return code != nullptr && std::strcmp(code, "Pause") == 0 && (modifiers & EventCtrl) != 0;
}

// Tries the typed character first and falls back on the key's place on the keyboard. With NumLock
// on, keypad 7 brings the key "7" and is taken as a character; with it off the key is "Home",
// which is no single character, so the scan code decides.
uint16_t MenuWordFor(const char* code, const char* key, uint8_t modifiers) {
    // AltGr is Ctrl+Alt on some systems: what it types is a character, not a combination.
    bool altGraph = (modifiers & EventAltGraph) != 0;
    // Stays false while AltGr is down even if the Ctrl and Alt bits are set too. The typed
    // character is then used, and neither ModCtrl nor ModAlt gets into the BIOS modifiers further
    // down.
    bool ctrlOrAlt = !altGraph && (modifiers & (EventCtrl | EventAlt)) != 0;
    // A dead key types nothing itself; the key after it brings the composed character.
    if (key != nullptr && std::strcmp(key, "Dead") == 0) return 0;
    uint32_t codePoint = 0;
    // Shift needs no handling on this path, since the key text already reflects it. The character
    // is returned with a zero high byte, without a scan code. One that code page 437 lacks ends
    // here with 0 and does not fall through to the scan code lookup.
    if (!ctrlOrAlt && key != nullptr && SingleCodePoint(key, codePoint)) {
        uint8_t character;
        // A character the code page lacks types nothing, as on the desktop.
        return CodePointToCp437(codePoint, character) ? character : 0;
    }
    // Reached by named keys and by Ctrl or Alt combinations, for which the key text is not used:
    // the word depends on the key's position, whatever the layout shows there.
    const Set1Code* entry = FindSet1(code);
    if (entry == nullptr) return 0;
    const KeyInfo* info = KeyByCode(entry->set1, entry->extended);
    if (info == nullptr) return 0;
    uint8_t bios = 0;
    if (modifiers & EventShift) bios |= ModShift;
    if (ctrlOrAlt && (modifiers & EventCtrl)) bios |= ModCtrl;
    if (ctrlOrAlt && (modifiers & EventAlt)) bios |= ModAlt;
    // The keypad's movement keys ignore Shift (which would make them digits with NumLock off).
    if (IsKeypadDigit(*info)) bios = static_cast<uint8_t>(bios & ~ModShift);
    // The keypad test needs the KeyInfo found above, so Shift is first added like the other
    // modifiers and then taken out again.
    return BiosWordFor(*info, bios);
}

} // namespace platform::web
