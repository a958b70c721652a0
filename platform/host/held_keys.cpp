#include "platform/host/held_keys.h"

#include "platform/backend.h"

namespace platform {
namespace {

bool Down[HeldKeyLimit];
bool HeldAcross[HeldKeyLimit];
uint32_t SeenVectorChanges = 0;

// Vector 9 changed hands since the last key event. Back to the BIOS, the keys down then are
// held across; to the game's handler, none is, since during play a held key's repeats are its
// state, as on the PC. Only keys change what is down, so the last change before a key event
// decides, as if each change had been followed at once.
void FollowKeyboardOwner() {
    if (KeyboardVectorChanges() == SeenVectorChanges) return;
    SeenVectorChanges = KeyboardVectorChanges();
    bool gameOwns = GameOwnsKeyboard();
    for (uint16_t key = 0; key < HeldKeyLimit; ++key)
        HeldAcross[key] = !gameOwns && Down[key];
}

} // namespace

bool TakeKeyPress(uint16_t key) {
    if (key >= HeldKeyLimit) return true;
    FollowKeyboardOwner();
    Down[key] = true;
    return !HeldAcross[key];
}

void NoteKeyRelease(uint16_t key) {
    if (key >= HeldKeyLimit) return;
    FollowKeyboardOwner();
    Down[key] = false;
    HeldAcross[key] = false;
}

void ForgetHeldKeys() {
    for (uint16_t key = 0; key < HeldKeyLimit; ++key)
        NoteKeyRelease(key);
}

void ResetHeldKeys() {
    ForgetHeldKeys();
}

} // namespace platform
