// Keyboard events to the PC's keyboard. During play every key goes to the game's handler as the
// bytes the keyboard would send, repeats included. On the menus characters come from text input,
// so every layout types what its keys show, and the keys without a character from the key itself.
#include "platform/sdl/sdl_input.h"

#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/held_keys.h"
#include "platform/sdl/sdl_keys.h"

#include <cstring>

namespace platform::sdl {
namespace {

// Keys whose press went to the game, to be released when the window loses the keyboard.
bool Held[SDL_NUM_SCANCODES];
// Presses the platform took for itself (full screen); their releases are the platform's too.
bool Taken[SDL_NUM_SCANCODES];
bool TextInputOn = false;
// A press dropped as held across the end of play: the text SDL sends with it goes too.
bool DropText = false;

// A menu key press whose BIOS word waits for the text SDL may send after it: the key's own
// character confirms the word (X11 sends "a" for Alt+A), another character replaces it (AltGr+Q
// types "@" on a German layout), and no text at all lets the word stand.
bool Pending = false;
uint16_t PendingWord = 0;
SDL_Keycode PendingKey = 0;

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

uint8_t AsciiLower(uint8_t character) {
    return character >= 'A' && character <= 'Z' ? static_cast<uint8_t>(character + 32) : character;
}

// True when the typed character is the one the key shows (SDL's key codes of character keys are
// their lower-case code points).
bool IsKeysOwnCharacter(uint8_t typed, SDL_Keycode key) {
    uint8_t own;
    if (key < 0 || !CodePointToCp437(static_cast<uint32_t>(key), own)) return false;
    return AsciiLower(typed) == AsciiLower(own);
}

} // namespace

void FlushPendingKey() {
    if (Pending && PendingWord != 0) PushBiosKey(PendingWord);
    Pending = false;
    DropText = false;
}

bool HandleKeyEvent(const SDL_KeyboardEvent& event) {
    SDL_Scancode scancode = event.keysym.scancode;
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return false;
    uint16_t modifiers = event.keysym.mod;
    if (event.type == SDL_KEYDOWN) {
        FlushPendingKey();
        if (!TakeKeyPress(static_cast<uint16_t>(scancode))) {
            DropText = true;
            return false;
        }
        if (IsFullScreenToggle(scancode, modifiers)) {
            Taken[scancode] = true;
            return event.repeat == 0;
        }
        if (GameOwnsKeyboard()) {
            Held[scancode] = true;
            SendBytes(scancode, true, modifiers);
            return false;
        }
        if (IsBreak(scancode, modifiers)) {
            NoteBreak();
            return false;
        }
        MenuKey key = MenuKeyFor(scancode, modifiers);
        if (key.swallowsText) {
            Pending = true;
            PendingWord = key.word;
            PendingKey = event.keysym.sym;
        } else if (key.word != 0) {
            PushBiosKey(key.word);
        }
        return false;
    }
    NoteKeyRelease(static_cast<uint16_t>(scancode));
    if (Taken[scancode]) {
        Taken[scancode] = false;
        return false;
    }
    Held[scancode] = false;
    if (GameOwnsKeyboard()) SendBytes(scancode, false, modifiers);
    return false;
}

void HandleTextEvent(const SDL_TextInputEvent& event) {
    if (GameOwnsKeyboard()) return;
    if (DropText) {
        DropText = false;
        return;
    }
    uint8_t characters[sizeof event.text];
    size_t count = Utf8ToCp437(event.text, strnlen(event.text, sizeof event.text), characters,
                               sizeof characters);
    if (Pending) {
        Pending = false;
        bool own = count == 1 && IsKeysOwnCharacter(characters[0], PendingKey);
        if (own) {
            if (PendingWord != 0) PushBiosKey(PendingWord);
            return;
        }
        // The layout typed something else with this key: that character is what the player
        // meant. One the code page lacks is dropped, and the word with it.
    }
    for (size_t i = 0; i < count; ++i)
        PushBiosKey(characters[i]);
}

void ReleaseHeldKeys() {
    ForgetHeldKeys();
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        if (Held[scancode] && GameOwnsKeyboard())
            SendBytes(static_cast<SDL_Scancode>(scancode), false, 0);
        Held[scancode] = false;
        Taken[scancode] = false;
    }
}

void FollowKeyboardOwner() {
    bool wanted = !GameOwnsKeyboard();
    if (wanted != TextInputOn) SetTextInput(wanted);
}

void NoteWindowOpened() {
    SetTextInput(!GameOwnsKeyboard());
}

} // namespace platform::sdl
