// The PC's hardware side as the game sees it: interrupt vector 9, the keyboard ports, the
// interrupt controller, the interval timer's counter and the BIOS tick count.
#include "platform/backend.h"
#include "platform/keyboard.h"
#include "platform/timer.h"

namespace platform {
namespace {

// The BIOS's own keyboard handler. Characters reach the BIOS buffer through the backend (so
// that every keyboard layout types what its keys show), so this only takes the byte.
void BiosKeyboardInterrupt() {
    (void)InPort(0x60);
    OutPort(0x20, 0x20);
}

InterruptHandler KeyboardVector = BiosKeyboardInterrupt;
uint8_t KeyboardData = 0;
uint8_t KeyboardControl = 0x30;
uint32_t EndOfInterrupts = 0;
// Port 40h answers low byte first; the high byte comes from the same counter value, so a
// reading never mixes two moments.
bool CounterHighNext = false;
uint8_t CounterHighByte = 0;

} // namespace

InterruptHandler GetInterruptVector(uint8_t vector) {
    return vector == 9 ? KeyboardVector : nullptr;
}

void SetInterruptVector(uint8_t vector, InterruptHandler handler) {
    if (vector == 9) KeyboardVector = handler;
}

bool GameOwnsKeyboard() {
    return KeyboardVector != BiosKeyboardInterrupt;
}

void RaiseKeyboardInterrupt(uint8_t byte) {
    KeyboardData = byte;
    KeyboardVector();
}

uint32_t EndOfInterruptCount() {
    return EndOfInterrupts;
}

uint8_t InPort(uint16_t port) {
    switch (port) {
    case 0x40: {
        if (CounterHighNext) {
            CounterHighNext = false;
            return CounterHighByte;
        }
        uint16_t count = static_cast<uint16_t>(0xFFFF - (backend::ClockUnits() & 0xFFFF));
        CounterHighByte = static_cast<uint8_t>(count >> 8);
        CounterHighNext = true;
        return static_cast<uint8_t>(count & 0xFF);
    }
    case 0x60:
        return KeyboardData;
    case 0x61:
        return KeyboardControl;
    default:
        return 0xFF;
    }
}

void OutPort(uint16_t port, uint8_t value) {
    if (port == 0x61) KeyboardControl = value;
    if (port == 0x20 && value == 0x20) ++EndOfInterrupts;
}

uint16_t ReadBiosDataWord(uint16_t offset) {
    uint32_t ticks = static_cast<uint32_t>(backend::ClockUnits() >> 16);
    if (offset == BiosTickCountOffset) return static_cast<uint16_t>(ticks & 0xFFFF);
    if (offset == BiosTickCountOffset + 2) return static_cast<uint16_t>(ticks >> 16);
    return 0;
}

void ResetPorts() {
    KeyboardVector = BiosKeyboardInterrupt;
    KeyboardData = 0;
    KeyboardControl = 0x30;
    EndOfInterrupts = 0;
    CounterHighNext = false;
}

} // namespace platform
