// The interrupt vectors (DOS functions 35h and 25h). The game puts its own keyboard routine
// into vector 9 during play; the other vectors are not modelled.
#pragma once

#include <cstdint>

namespace platform {

// An interrupt service routine.
using InterruptHandler = void (*)();

// The routine in a vector; nullptr for a vector other than 9.
InterruptHandler GetInterruptVector(uint8_t vector);

// Puts a routine into a vector; only vector 9 keeps it.
void SetInterruptVector(uint8_t vector, InterruptHandler handler);

} // namespace platform
