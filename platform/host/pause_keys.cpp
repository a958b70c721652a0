#include "platform/host/pause_keys.h"

#include "platform/backend.h"
#include "platform/host/keys.h"

namespace platform {
namespace {

bool Paused = false;

// The make codes the game's play loop looks at: Esc and the arrows, whose bytes the keypad's
// 4, 6, 8 and 2 share without the E0h prefix.
bool IsGameKey(uint8_t code) {
    return code == 0x01 || code == 0x48 || code == 0x4B || code == 0x4D || code == 0x50;
}

// A press that pauses and goes on: Pause, whose whole sequence, led by E1h, comes on the press
// (with Ctrl it is Break, E0h 46h), or P's make code alone.
bool IsPausePress(const uint8_t* bytes, int count) {
    return bytes[0] == 0xE1 || (count == 1 && bytes[0] == 0x19);
}

} // namespace

PauseKeyAction PauseKeyPress(const uint8_t* bytes, int count, bool repeat) {
    if (count <= 0) return PauseKeyAction::Play;
    bool pause = bytes[0] == 0xE1;
    uint8_t code = bytes[count - 1];
    if (!pause && (code & 0x80) != 0) return PauseKeyAction::Play; // a release
    bool pausing = IsPausePress(bytes, count);
    if (!KeyPaused()) {
        if (pausing && !repeat) {
            Paused = true;
            return PauseKeyAction::Pause;
        }
        return PauseKeyAction::Play;
    }
    if (repeat) return PauseKeyAction::Drop;
    if (pausing) {
        Paused = false;
        return PauseKeyAction::GoOn;
    }
    if (!pause && IsGameKey(code)) {
        Paused = false;
        return PauseKeyAction::GoOnAndPlay;
    }
    return PauseKeyAction::Drop;
}

bool PausesPlay(const KeyInfo& key) {
    uint8_t bytes[MaxSet1Bytes];
    int count = Set1Bytes(key, true, false, bytes);
    return count > 0 && IsPausePress(bytes, count);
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
