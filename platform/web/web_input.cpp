// Key events from the page. During play every key goes to the game's handler as the bytes the
// keyboard would send, repeats included; on the menus KeyboardEvent.key gives the character, so
// every layout types what its keys show.
#include "platform/web/web_input.h"

#include "platform/backend.h"
#include "platform/host/held_keys.h"
#include "platform/host/keys.h"
#include "platform/host/limits.h"
#include "platform/host/pause_keys.h"
#include "platform/host/settings_remap.h"
#include "platform/web/web_keys.h"
#include "platform/web/web_page.h"
#include "platform/web/web_pause.h"
#include "platform/web/web_settings.h"
#include "platform/web/web_video.h"

#include <cstring>

namespace platform::web {
namespace {

// Keys whose press went to the game, by KeyboardEvent.code, to be released when the page loses
// the keyboard. A PC keyboard has about a hundred keys; more held at once is not possible.
constexpr int MaxHeld = 16;
char Held[MaxHeld][MaxKeyPositionBytes];

// A key of play: the bytes of the PC key the player's bindings make of it, or none for one of
// the game's keys that they bound away.
int PlayBytes(const char* code, bool pressed, bool ctrl, uint8_t bytes[MaxSet1Bytes]) {
    const KeyInfo* key = KeyAtPosition(code);
    if (key == nullptr) return 0;
    const KeyInfo* delivered = PlayKeyFor(WebSettings(), *key);
    if (delivered == nullptr) return 0;
    return Set1Bytes(*delivered, pressed, ctrl, bytes);
}

void SendBytes(const char* code, bool pressed, bool ctrl) {
    uint8_t bytes[MaxSet1Bytes];
    int count = PlayBytes(code, pressed, ctrl, bytes);
    for (int i = 0; i < count; ++i)
        RaiseKeyboardInterrupt(bytes[i]);
}

void NoteHeld(const char* code, bool held) {
    int free = -1;
    for (int i = 0; i < MaxHeld; ++i) {
        if (std::strcmp(Held[i], code) == 0) {
            if (!held) Held[i][0] = 0;
            return;
        }
        if (Held[i][0] == 0 && free < 0) free = i;
    }
    if (held && free >= 0) std::strncpy(Held[free], code, sizeof Held[free] - 1);
}

// A press during play that pauses the game, goes on with it or is dropped while it is paused
// takes nothing further; the idle hint does the pausing. A bound key counts as the key of the
// game it stands for, so it goes on with a paused game as that key does.
bool TakenByPause(const char* code, bool ctrl, bool repeat) {
    uint8_t bytes[MaxSet1Bytes];
    int count = PlayBytes(code, true, ctrl, bytes);
    return PauseTakesPress(bytes, count, repeat, ReleaseHeldKeys);
}

void HandleKey(const char* code, const char* key, uint8_t modifiers, bool pressed, bool repeat) {
    bool ctrl = (modifiers & EventCtrl) != 0;
    // A key held since play ended types nothing, its repeats neither, until it is released.
    int number = KeyNumberForCode(code);
    if (number >= 0) {
        if (!pressed)
            NoteKeyRelease(static_cast<uint16_t>(number));
        else if (!TakeKeyPress(static_cast<uint16_t>(number)))
            return;
    }
    if (GameOwnsKeyboard()) {
        if (pressed && TakenByPause(code, ctrl, repeat)) return;
        NoteHeld(code, pressed);
        SendBytes(code, pressed, ctrl);
        return;
    }
    if (!pressed) return;
    if (IsBreakCode(code, modifiers)) {
        NoteBreak();
        return;
    }
    if (uint16_t word = MenuWordFor(code, key, modifiers)) PushBiosKey(word);
}

} // namespace

int DrainEvents() {
    int count = 0;
    int32_t fields[3];
    char code[MaxKeyPositionBytes];
    char key[16];
    while (web_take_event(fields, code, sizeof code, key, sizeof key) != 0) {
        ++count;
        switch (fields[0]) {
        case WebKeyDown:
        case WebKeyUp:
            HandleKey(code, key, static_cast<uint8_t>(fields[1]), fields[0] == WebKeyDown,
                      fields[2] != 0);
            break;
        case WebFocusLost:
            ReleaseHeldKeys();
            NoteFocus(false);
            break;
        case WebFocusGained:
            NoteFocus(true);
            break;
        case WebResized:
            UpdateLayout();
            break;
        default:
            break;
        }
    }
    return count;
}

void ReleaseHeldKeys() {
    ForgetHeldKeys();
    for (auto& code : Held) {
        if (code[0] != 0 && GameOwnsKeyboard()) SendBytes(code, false, false);
        code[0] = 0;
    }
}

} // namespace platform::web
