// The one set of conversions between timer units and the backends' clocks.
#include "platform/host/timer_units.h"

#include <gtest/gtest.h>

namespace {

TEST(TimerUnits, NanosecondsBecomeTimerUnitsWithoutOverflow) {
    struct Case {
        uint64_t ns;
        uint64_t units;
    };
    const Case cases[] = {
        {0, 0},
        {838, 0}, // one unit is 838.1 ns
        {839, 1},
        {999999999, 1193181},
        {1000000000, 1193182},
        {3600ull * 1000000000, 3600ull * 1193182},
        // Past the 2 hours where nanoseconds times 1193182 would overflow 64 bits.
        {100ull * 86400 * 1000000000 + 500000000, 100ull * 86400 * 1193182 + 596591},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::UnitsFromNs(c.ns), c.units) << c.ns;
    // A sleep of NsFromUnits never ends before the units have passed.
    for (uint64_t units : {0ull, 1ull, 1193181ull, 1193182ull, 65536ull * 1573040ull})
        EXPECT_EQ(platform::UnitsFromNs(platform::NsFromUnits(units)), units) << units;
}

TEST(TimerUnits, MillisecondsGoToTheNearestUnit) {
    struct Case {
        double ms;
        uint64_t units;
    };
    const Case cases[] = {
        {0, 0}, {-5, 0}, {0.0004, 0}, {0.0005, 1}, {1, 1193}, {1000, 1193182}, {54.9254, 65536},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::UnitsFromMs(c.ms), c.units) << c.ms;
    EXPECT_DOUBLE_EQ(platform::MsFromUnits(1193182), 1000.0);
    EXPECT_EQ(platform::UnitsFromMs(platform::MsFromUnits(65536)), 65536u);
}

} // namespace
