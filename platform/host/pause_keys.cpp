#include "platform/host/pause_keys.h"

#include "platform/backend.h"

namespace platform {
namespace {

bool Paused = false;

// The make codes the game's play loop looks at: Esc and the arrows, whose bytes the keypad's
// 4, 6, 8 and 2 share without the E0h prefix.
bool IsGameKey(uint8_t code) {
    return code == 0x01 || code == 0x48 || code == 0x4B || code == 0x4D || code == 0x50;
}

} // namespace

PauseKeyAction PauseKeyPress(const uint8_t* bytes, int count, bool repeat) {
    if (count <= 0) return PauseKeyAction::Play;
    // Pause sends its whole sequence, led by E1h, on the press; with Ctrl it is Break, E0h 46h.
    bool pause = bytes[0] == 0xE1;
    uint8_t code = bytes[count - 1];
    if (!pause && (code & 0x80) != 0) return PauseKeyAction::Play; // a release
    bool p = !pause && count == 1 && code == 0x19;
    if (!KeyPaused()) {
        if ((pause || p) && !repeat) {
            Paused = true;
            return PauseKeyAction::Pause;
        }
        return PauseKeyAction::Play;
    }
    if (repeat) return PauseKeyAction::Drop;
    if (pause || p) {
        Paused = false;
        return PauseKeyAction::GoOn;
    }
    if (!pause && IsGameKey(code)) {
        Paused = false;
        return PauseKeyAction::GoOnAndPlay;
    }
    return PauseKeyAction::Drop;
}

bool PauseTakesPress(const uint8_t* bytes, int count, bool repeat, void (*releaseHeld)()) {
    switch (PauseKeyPress(bytes, count, repeat)) {
    case PauseKeyAction::Pause:
        releaseHeld();
        return true;
    case PauseKeyAction::GoOn:
    case PauseKeyAction::Drop:
        return true;
    case PauseKeyAction::Play:
    case PauseKeyAction::GoOnAndPlay:
        break;
    }
    return false;
}

bool KeyPaused() {
    if (!GameOwnsKeyboard()) Paused = false;
    return Paused;
}

void ResetPauseKeys() {
    Paused = false;
}

} // namespace platform
