/*
 * Two flags per key, down now and held across a handover, decide whether a press counts or is
 * dropped.
 */
#include "platform/held_keys.h"

namespace platform {
namespace {

bool Down[HeldKeyLimit];
bool HeldAcross[HeldKeyLimit];

} // namespace

bool TakeKeyPress(uint16_t key) {
    if (key >= HeldKeyLimit) return true;
    // Recorded even for a press about to be refused, so a later handover still finds the key down.
    Down[key] = true;
    return !HeldAcross[key];
}

void NoteKeyRelease(uint16_t key) {
    if (key >= HeldKeyLimit) return;
    Down[key] = false;
    HeldAcross[key] = false;
}

void ForgetHeldKeys() {
    for (uint16_t key = 0; key < HeldKeyLimit; ++key)
        NoteKeyRelease(key);
}

void NoteKeyboardOwner(bool gameOwns) {
    for (uint16_t key = 0; key < HeldKeyLimit; ++key)
        HeldAcross[key] = !gameOwns && Down[key];
}

void ResetHeldKeys() {
    ForgetHeldKeys();
}

} // namespace platform
