// The browser's keys on the shared key table: KeyboardEvent.code names the key's place, which
// the table knows; KeyboardEvent.key gives what the layout types there.
#include "platform/web/web_keys.h"

#include "platform/host/cp437.h"
#include "platform/host/keys.h"

#include <cstring>

namespace platform::web {
namespace {

// The one code point of a KeyboardEvent.key that types a character ("a", "Ä", " "); named keys
// ("Enter", "ArrowLeft", "Dead") have longer names.
bool SingleCodePoint(const char* key, uint32_t& codePoint) {
    size_t length = std::strlen(key);
    return length > 0 && DecodeUtf8(key, length, codePoint) == length && codePoint >= 0x20 &&
           codePoint != 0x7F;
}

} // namespace

int Set1BytesForCode(const char* code, bool pressed, bool ctrl, uint8_t out[MaxSet1Bytes]) {
    const KeyInfo* key = KeyAtPosition(code);
    return key == nullptr ? 0 : Set1Bytes(*key, pressed, ctrl, out);
}

int KeyNumberForCode(const char* code) {
    const KeyInfo* key = KeyAtPosition(code);
    return key == nullptr ? -1 : key->usage;
}

bool IsBreakCode(const char* code, uint8_t modifiers) {
    return KeyAtPosition(code) == &PauseKey() && (modifiers & EventCtrl) != 0;
}

uint16_t MenuWordFor(const char* code, const char* key, uint8_t modifiers) {
    // AltGr is Ctrl+Alt on some systems: what it types is a character, not a combination.
    bool altGraph = (modifiers & EventAltGraph) != 0;
    bool ctrlOrAlt = !altGraph && (modifiers & (EventCtrl | EventAlt)) != 0;
    // A dead key types nothing itself; the key after it brings the composed character.
    if (key != nullptr && std::strcmp(key, "Dead") == 0) return 0;
    uint32_t codePoint = 0;
    if (!ctrlOrAlt && key != nullptr && SingleCodePoint(key, codePoint)) {
        uint8_t character;
        // A character the code page lacks types nothing, as on the desktop.
        return CodePointToCp437(codePoint, character) ? character : 0;
    }
    const KeyInfo* info = KeyAtPosition(code);
    if (info == nullptr) return 0;
    uint8_t bios = 0;
    if (modifiers & EventShift) bios |= ModShift;
    if (ctrlOrAlt && (modifiers & EventCtrl)) bios |= ModCtrl;
    if (ctrlOrAlt && (modifiers & EventAlt)) bios |= ModAlt;
    return platform::MenuWordFor(*info, bios);
}

} // namespace platform::web
