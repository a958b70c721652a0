// The I/O ports: the keyboard's data and control, the interrupt controller and the interval
// timer's counter, which runs on the backend's clock.
#include "platform/pc/ports.h"

#include "platform/backend.h"
#include "platform/pc/pc_internal.h"

namespace platform {
namespace {

uint8_t KeyboardData = 0;
uint8_t KeyboardControl = 0x30;
uint32_t EndOfInterrupts = 0;
// Port 40h answers low byte first; the high byte comes from the same counter value, so a
// reading never mixes two moments.
bool CounterHighNext = false;
uint8_t CounterHighByte = 0;

} // namespace

void LatchKeyboardData(uint8_t byte) {
    KeyboardData = byte;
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
        uint16_t count = static_cast<uint16_t>(0xFFFF - (ReadClockUnits() & 0xFFFF));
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

void ResetPorts() {
    KeyboardData = 0;
    KeyboardControl = 0x30;
    EndOfInterrupts = 0;
    CounterHighNext = false;
}

} // namespace platform
