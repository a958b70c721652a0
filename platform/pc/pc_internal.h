// What the modelled PC's own files share and nothing but the PC and its tests uses: the pieces'
// resets, which ResetPc calls, and the input tap in place.
#pragma once

#include "platform/backend.h"

namespace platform {

void ResetMemory();
void ResetVideo();
void ResetKeyboard();
void ResetInterrupts();
void ResetPorts();
void ResetRandom();
void ResetRunClock();
void ResetRunFailure();

// The tap set by SetInputTap, or one that lets every input in and counts nothing.
InputTap& ActiveInputTap();

} // namespace platform
