// The backend's clock as the game's own readings see it (port 40h, the BIOS tick count), and the
// run's first reading, from which a recording counts the times of its key waits.
#pragma once

#include <cstdint>

namespace platform {

// Reads the backend's clock; the first reading of a run is kept.
uint64_t ReadClockUnits();

// The run's first reading (0 before it).
uint64_t FirstClockUnits();

} // namespace platform
