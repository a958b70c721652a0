// The PC's one way to the backend's clock, under the interval timer's counter and the BIOS tick
// count, and the run's first reading.
#include "platform/backend.h"
#include "platform/pc/pc_internal.h"

namespace platform {
namespace {

bool Started = false;
uint64_t First = 0;

} // namespace

uint64_t ReadClockUnits() {
    uint64_t units = backend::ClockUnits();
    if (!Started) {
        Started = true;
        First = units;
    }
    return units;
}

uint64_t FirstClockUnits() {
    return First;
}

void ResetRunClock() {
    Started = false;
    First = 0;
}

} // namespace platform
