// Keyboard events to the PC's keyboard. During play every key goes to the game's handler as the
// bytes the keyboard would send, repeats included. On the menus characters come from text input,
// so every layout types what its keys show, and the keys without a character from the key itself.
#include "platform/sdl/sdl_input.h"

#include "platform/backend.h"
#include "platform/host/cp437.h"
#include "platform/host/held_keys.h"
#include "platform/host/keys.h"
#include "platform/host/pause_keys.h"
#include "platform/host/settings_remap.h"
#include "platform/sdl/sdl_gamepad.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_settings.h"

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

// A key of play: the bytes of the PC key the player's bindings make of it (platform/host/
// settings.h), or none for one of the game's keys that they bound away.
int PlayBytes(SDL_Scancode scancode, bool pressed, uint16_t modifiers,
              uint8_t bytes[MaxSet1Bytes]) {
    const KeyInfo* key = KeyAtUsage(static_cast<uint16_t>(scancode));
    if (key == nullptr) return 0;
    const KeyInfo* delivered = PlayKeyFor(CurrentSettings(), *key);
    if (delivered == nullptr) return 0;
    return Set1Bytes(*delivered, pressed, (modifiers & KMOD_CTRL) != 0, bytes);
}

void SendBytes(SDL_Scancode scancode, bool pressed, uint16_t modifiers) {
    uint8_t bytes[MaxSet1Bytes];
    int count = PlayBytes(scancode, pressed, modifiers, bytes);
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

// A press during play that pauses the game, goes on with it or is dropped while it is paused
// takes nothing further; the idle hint does the pausing. A bound key counts as the key of the
// game it stands for, so it goes on with a paused game as that key does.
bool TakenByPause(SDL_Scancode scancode, uint16_t modifiers, bool repeat) {
    uint8_t bytes[MaxSet1Bytes];
    int count = PlayBytes(scancode, true, modifiers, bytes);
    return PauseTakesPress(bytes, count, repeat, ReleaseHeldKeys);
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
        if (SettingsScreenOpen() ||
            (OpensSettingsScreen(KeyAtUsage(static_cast<uint16_t>(scancode))) &&
             !GameOwnsKeyboard() && PadContextNow() == PadContext::Title)) {
            // The settings screen's keys are its own: neither the game nor the menus see them.
            Taken[scancode] = true;
            DropText = true;
            if (event.repeat != 0) return false;
            if (!SettingsScreenOpen()) {
                OpenSettingsScreen();
            } else {
                SettingsKey kind = SettingsKey::Other;
                if (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER)
                    kind = SettingsKey::Enter;
                if (scancode == SDL_SCANCODE_ESCAPE) kind = SettingsKey::Esc;
                SettingsScreenKey(kind, KeyAtUsage(static_cast<uint16_t>(scancode)));
            }
            return false;
        }
        if (GameOwnsKeyboard()) {
            if (TakenByPause(scancode, modifiers, event.repeat != 0)) return false;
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
    if (GameOwnsKeyboard() || SettingsScreenOpen()) return;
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
