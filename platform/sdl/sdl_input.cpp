// Keyboard events to the PC's keyboard. During play every key goes to the game's handler as the
// bytes the keyboard would send, repeats included. On the menus characters come from text input,
// so every layout types what its keys show, and the keys without a character from the key itself.
#include "platform/sdl/sdl_input.h"

#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_video.h"

#include <cstring>

namespace platform::sdl {
namespace {

// Keys whose press went to the game, to be released when the window loses the keyboard.
bool Held[SDL_NUM_SCANCODES];
// Presses the platform took for itself (full screen); their releases are the platform's too.
bool Taken[SDL_NUM_SCANCODES];
// The key press just handled gave a BIOS word; the text SDL sends after it is the same key.
bool SwallowText = false;
bool TextInputOn = false;
bool RightAltIsAlt = true;

void SendBytes(SDL_Scancode scancode, bool pressed, uint16_t modifiers) {
    uint8_t bytes[MaxSet1Bytes];
    int count = Set1BytesFor(scancode, pressed, (modifiers & KMOD_CTRL) != 0, bytes);
    for (int i = 0; i < count; ++i)
        RaiseKeyboardInterrupt(bytes[i]);
}

void SetTextInput(bool on) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        if (on)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
    TextInputOn = on;
}

} // namespace

void HandleKeyEvent(const SDL_KeyboardEvent& event) {
    SDL_Scancode scancode = event.keysym.scancode;
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return;
    uint16_t modifiers = event.keysym.mod;
    if (event.type == SDL_KEYDOWN) {
        SwallowText = false;
        if (IsFullScreenToggle(scancode, modifiers)) {
            Taken[scancode] = true;
            if (event.repeat == 0) ToggleFullScreen();
            return;
        }
        if (GameOwnsKeyboard()) {
            Held[scancode] = true;
            SendBytes(scancode, true, modifiers);
            return;
        }
        if (IsBreak(scancode, modifiers)) {
            NoteBreak();
            return;
        }
        MenuKey key = MenuKeyFor(scancode, modifiers, RightAltIsAlt);
        if (key.word != 0) PushBiosKey(key.word);
        SwallowText = key.swallowsText;
        return;
    }
    if (Taken[scancode]) {
        Taken[scancode] = false;
        return;
    }
    Held[scancode] = false;
    if (GameOwnsKeyboard()) SendBytes(scancode, false, modifiers);
}

void HandleTextEvent(const SDL_TextInputEvent& event) {
    if (GameOwnsKeyboard()) return;
    if (SwallowText) {
        SwallowText = false;
        return;
    }
    uint8_t characters[sizeof event.text];
    size_t count = Utf8ToCp437(event.text, strnlen(event.text, sizeof event.text), characters,
                               sizeof characters);
    for (size_t i = 0; i < count; ++i)
        PushBiosKey(characters[i]);
}

void ReleaseHeldKeys() {
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        if (Held[scancode] && GameOwnsKeyboard())
            SendBytes(static_cast<SDL_Scancode>(scancode), false, 0);
        Held[scancode] = false;
        Taken[scancode] = false;
    }
    SwallowText = false;
}

void FollowKeyboardOwner() {
    bool wanted = !GameOwnsKeyboard();
    if (wanted != TextInputOn) SetTextInput(wanted);
}

void NoteWindowOpened() {
    NoteKeymapChanged();
    SetTextInput(!GameOwnsKeyboard());
}

void NoteKeymapChanged() {
    // Layouts with AltGr put another key than Alt at the right Alt's place.
    RightAltIsAlt =
        SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetKeyFromScancode(SDL_SCANCODE_RALT) == SDLK_RALT;
}

} // namespace platform::sdl
