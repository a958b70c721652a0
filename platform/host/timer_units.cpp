/*
 * Converts spans between timer units and nanoseconds in whole numbers, and between timer units and
 * milliseconds in floating point.
 */
#include "platform/host/timer_units.h"

#include "platform/pc/timer.h"

#include <cmath>

namespace platform {
namespace {

constexpr uint64_t NsPerSecond = 1000000000;

} // namespace

uint64_t UnitsFromNs(uint64_t ns) {
    // Whole seconds and the rest apart, so the product never overflows 64 bits.
    return ns / NsPerSecond * TimerUnitsPerSecond +
           ns % NsPerSecond * TimerUnitsPerSecond / NsPerSecond;
}

uint64_t NsFromUnits(uint64_t units) {
    // Adding the divisor less one rounds the remainder up: at 1193182 units a second, 1 unit is
    // about 838.1 ns and gives 839.
    return units / TimerUnitsPerSecond * NsPerSecond +
           (units % TimerUnitsPerSecond * NsPerSecond + TimerUnitsPerSecond - 1) /
               TimerUnitsPerSecond;
}

uint64_t UnitsFromMs(double ms) {
    // Negated so that NaN gives 0 too.
    if (!(ms > 0)) return 0;
    return static_cast<uint64_t>(std::llround(ms * TimerUnitsPerSecond / 1000.0));
}

double MsFromUnits(uint64_t units) {
    return static_cast<double>(units) * 1000.0 / TimerUnitsPerSecond;
}

} // namespace platform
