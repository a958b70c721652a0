// The keyboard state handler used during play: a table of the keys held down, kept by the
// game's own handler in interrupt vector 9.
#pragma once

#include "platform/pc/interrupts.h"
#include "platform/pc/system.h"

#include <cstdint>

// One byte per scan code set 1 make code: 1 while the key is down. Written only by
// KeyboardInterrupt; the play loop reads single entries.
extern volatile uint8_t KeyState[128];

// 1 while KeyboardInterrupt is in vector 9; guards installing and removing twice.
extern uint8_t KeyboardHandlerInstalled;

// The handler that was in vector 9 when KeyboardInterrupt went in; put back on removal.
extern platform::InterruptHandler SavedKeyboardVector;

// The exit step that was registered before KeyboardCleanup; KeyboardCleanup hands on to it.
extern platform::ExitStep PreviousExitStep;

// The routine in vector 9 during play: one byte from port 60h into KeyState, acknowledged to
// the keyboard and to the interrupt controller. Never passes the byte on.
void KeyboardInterrupt();

// Start-up step: registers KeyboardCleanup in the exit chain.
void InitKeyboard();

// Exit step: removes the handler if it is still in, then hands on to the previous step.
void KeyboardCleanup();

// Clears KeyState and puts KeyboardInterrupt into vector 9; nothing if already installed.
void InstallKeyboardHandler();

// Puts the saved handler back into vector 9; nothing if not installed.
void RemoveKeyboardHandler();
