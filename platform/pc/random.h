// The random numbers of the run-time library, one generator for every backend, so one seed
// gives the same pieces everywhere.
#pragma once

#include <cstdint>

namespace platform {

// Seeds the generator; the game seeds it once from the time of day.
void SeedRandom(uint32_t seed);

// A uniform integer from 0 to range - 1 (the game asks for 0 to 6).
uint16_t RandomBelow(uint16_t range);

} // namespace platform
