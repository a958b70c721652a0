// SDL's keys on the shared key table: SDL's scan codes are the USB usage codes of the keys'
// places, so the key is found at its place, whatever its label.
#include "platform/sdl/sdl_keys.h"

#include "platform/host/keys.h"

namespace platform::sdl {
namespace {

bool IsEnterBackspaceEscTab(const KeyInfo& key) {
    return (key.code == 0x1C || key.code == 0x0E || key.code == 0x01 || key.code == 0x0F);
}

const KeyInfo* KeyAt(SDL_Scancode scancode) {
    return KeyAtUsage(static_cast<uint16_t>(scancode));
}

} // namespace

int Set1BytesFor(SDL_Scancode scancode, bool pressed, bool ctrl, uint8_t out[MaxSet1Bytes]) {
    const KeyInfo* key = KeyAt(scancode);
    return key == nullptr ? 0 : Set1Bytes(*key, pressed, ctrl, out);
}

uint8_t BiosModifiers(uint16_t sdlModifiers) {
    uint8_t modifiers = 0;
    if (sdlModifiers & KMOD_SHIFT) modifiers |= ModShift;
    if (sdlModifiers & KMOD_CTRL) modifiers |= ModCtrl;
    if (sdlModifiers & KMOD_ALT) modifiers |= ModAlt;
    return modifiers;
}

MenuKey MenuKeyFor(SDL_Scancode scancode, uint16_t sdlModifiers) {
    const KeyInfo* key = KeyAt(scancode);
    if (key == nullptr) return MenuKey{0, false};
    uint8_t modifiers = BiosModifiers(sdlModifiers);
    bool ctrlOrAlt = (modifiers & (ModCtrl | ModAlt)) != 0;
    if (IsKeypadDigit(*key)) {
        // With NumLock (or Shift, which inverts it) the keypad types digits as text.
        bool digits = ((sdlModifiers & KMOD_NUM) != 0) != ((modifiers & ModShift) != 0);
        if (digits && !ctrlOrAlt) return MenuKey{0, false};
        return MenuKey{MenuWordFor(*key, modifiers), true};
    }
    bool hasCharacter = (key->plain & 0xFF) != 0;
    if (!hasCharacter || IsEnterBackspaceEscTab(*key) || ctrlOrAlt)
        return MenuKey{BiosWordFor(*key, modifiers), hasCharacter};
    return MenuKey{0, false};
}

bool IsFullScreenToggle(SDL_Scancode scancode, uint16_t sdlModifiers) {
    if (scancode == SDL_SCANCODE_F11) return true;
    bool enter = scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
    return enter && (sdlModifiers & KMOD_ALT) != 0;
}

bool IsBreak(SDL_Scancode scancode, uint16_t sdlModifiers) {
    return scancode == SDL_SCANCODE_PAUSE && (sdlModifiers & KMOD_CTRL) != 0;
}

} // namespace platform::sdl
