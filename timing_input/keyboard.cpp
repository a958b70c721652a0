#include "timing_input/keyboard.h"

#include "platform/pc/interrupts.h"
#include "platform/pc/ports.h"

volatile uint8_t KeyState[128] = {};
uint8_t KeyboardHandlerInstalled = 0;
platform::InterruptHandler SavedKeyboardVector = nullptr;
platform::ExitStep PreviousExitStep = nullptr;

namespace {

constexpr uint8_t KeyboardVector = 9;
constexpr uint16_t KeyboardDataPort = 0x60;
constexpr uint16_t KeyboardControlPort = 0x61;
constexpr uint16_t InterruptControllerPort = 0x20;
constexpr uint8_t EndOfInterrupt = 0x20;

} // namespace

void KeyboardInterrupt() {
    uint8_t code = platform::InPort(KeyboardDataPort);
    // Bit 7 marks a release. Every byte lands in one of the 128 entries: the prefixes E0h and
    // E1h clear entries 60h and 61h, which no key of the game uses.
    if (code & 0x80)
        KeyState[code & 0x7F] = 0;
    else
        KeyState[code] = 1;
    // Pulse bit 7 of the control port: the keyboard may send its next byte.
    uint8_t control = platform::InPort(KeyboardControlPort);
    platform::OutPort(KeyboardControlPort, static_cast<uint8_t>(control | 0x80));
    platform::OutPort(KeyboardControlPort, static_cast<uint8_t>(control & 0x7F));
    platform::OutPort(InterruptControllerPort, EndOfInterrupt);
}

void InitKeyboard() {
    PreviousExitStep = platform::ExitHook;
    platform::ExitHook = KeyboardCleanup;
}

void KeyboardCleanup() {
    RemoveKeyboardHandler();
    platform::ExitHook = PreviousExitStep;
}

void InstallKeyboardHandler() {
    if (KeyboardHandlerInstalled != 0) return;
    for (uint8_t code = 0; code < 128; ++code)
        KeyState[code] = 0;
    SavedKeyboardVector = platform::GetInterruptVector(KeyboardVector);
    platform::SetInterruptVector(KeyboardVector, KeyboardInterrupt);
    KeyboardHandlerInstalled = 1;
}

void RemoveKeyboardHandler() {
    if (KeyboardHandlerInstalled == 0) return;
    platform::SetInterruptVector(KeyboardVector, SavedKeyboardVector);
    KeyboardHandlerInstalled = 0;
}
