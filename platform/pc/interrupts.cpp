// Interrupt vector 9 and the keyboard interrupt that a backend raises through it.
#include "platform/pc/interrupts.h"

#include "platform/backend.h"
#include "platform/pc/pc_internal.h"
#include "platform/pc/ports.h"

namespace platform {
namespace {

// The BIOS's own keyboard handler. Characters reach the BIOS buffer through the backend (so
// that every keyboard layout types what its keys show), so this only takes the byte.
void BiosKeyboardInterrupt() {
    (void)InPort(0x60);
    OutPort(0x20, 0x20);
}

InterruptHandler KeyboardVector = BiosKeyboardInterrupt;
// Only counts up, so that the held keys can tell a change from none after a reset too.
uint32_t VectorChanges = 0;

} // namespace

InterruptHandler GetInterruptVector(uint8_t vector) {
    return vector == 9 ? KeyboardVector : nullptr;
}

void SetInterruptVector(uint8_t vector, InterruptHandler handler) {
    if (vector != 9) return;
    KeyboardVector = handler;
    ++VectorChanges;
}

bool GameOwnsKeyboard() {
    return KeyboardVector != BiosKeyboardInterrupt;
}

uint32_t KeyboardVectorChanges() {
    return VectorChanges;
}

void RaiseKeyboardInterrupt(uint8_t byte) {
    if (!ActiveInputTap().AdmitOutsideInput(OutsideInput::Byte, byte)) return;
    LatchKeyboardData(byte);
    KeyboardVector();
}

void ResetInterrupts() {
    KeyboardVector = BiosKeyboardInterrupt;
}

} // namespace platform
