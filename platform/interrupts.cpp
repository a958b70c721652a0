// Interrupt vector 9 and the keyboard interrupt that a backend raises through it.
#include "platform/interrupts.h"

#include "platform/backend.h"
#include "platform/held_keys.h"
#include "platform/ports.h"
#include "platform/replay.h"

namespace platform {
namespace {

// The BIOS's own keyboard handler. Characters reach the BIOS buffer through the backend (so
// that every keyboard layout types what its keys show), so this only takes the byte.
void BiosKeyboardInterrupt() {
    (void)InPort(0x60);
    OutPort(0x20, 0x20);
}

InterruptHandler KeyboardVector = BiosKeyboardInterrupt;

} // namespace

InterruptHandler GetInterruptVector(uint8_t vector) {
    return vector == 9 ? KeyboardVector : nullptr;
}

void SetInterruptVector(uint8_t vector, InterruptHandler handler) {
    if (vector != 9) return;
    KeyboardVector = handler;
    NoteKeyboardOwner(GameOwnsKeyboard());
}

bool GameOwnsKeyboard() {
    return KeyboardVector != BiosKeyboardInterrupt;
}

void RaiseKeyboardInterrupt(uint8_t byte) {
    if (!TakeOutsideInput(RecordedInput::Byte, byte)) return;
    LatchKeyboardData(byte);
    KeyboardVector();
}

void ResetInterrupts() {
    KeyboardVector = BiosKeyboardInterrupt;
}

} // namespace platform
