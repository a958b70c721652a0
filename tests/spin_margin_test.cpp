// The rule for the margin before a wait's end that the desktop and the web page share, on its
// own, so that a build without the desktop still tests what the web edition uses.
#include "platform/host/spin_margin.h"

#include <gtest/gtest.h>

namespace {

constexpr uint64_t Smallest = 50'000; // nanoseconds
constexpr uint64_t Largest = 2'000'000;

uint64_t Next(uint64_t margin, uint64_t lateness) {
    return platform::NextSpinMargin(margin, lateness, Smallest, Largest);
}

TEST(SpinMargin, ShrinksASixtyFourthAfterAPunctualWakeUpAndGrowsByHalfAfterALateOne) {
    struct Case {
        uint64_t margin;
        uint64_t lateness;
        uint64_t next;
    };
    const Case cases[] = {
        {1'000'000, 0, 1'000'000 - 950'000 / 64},
        {1'000'000, 500'000, 1'000'000 - 950'000 / 64}, // half the margin is still punctual
        {1'000'000, 500'001, 1'500'000},                // more than half is late
        {1'500'000, 1'000'000, Largest},                // grown, but not past the largest
        {Largest, Largest * 4, Largest},
        {Smallest, 0, Smallest},
        {Smallest + 63, 0, Smallest + 63}, // the step rounds down to nothing
        {Smallest + 64, 0, Smallest + 63},
        {Smallest / 2, 0, Smallest}, // a margin below the bounds comes back to them
        {Smallest, Smallest / 2 + 1, Smallest + Smallest / 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Next(c.margin, c.lateness), c.next) << c.margin << " " << c.lateness;
}

TEST(SpinMargin, SettlesNearTheSmallestOnAPunctualMachineAndTheLargestOnALateOne) {
    uint64_t margin = Largest;
    for (int i = 0; i < 1000; ++i)
        margin = Next(margin, 0);
    EXPECT_LT(margin, Smallest + 100);
    for (int i = 0; i < 20; ++i)
        margin = Next(margin, margin);
    EXPECT_EQ(margin, Largest);
    // Wake-ups a steady 100 us late: the margin comes to about twice that and stays there,
    // grown by half whenever it falls short of it.
    for (int i = 0; i < 2000; ++i)
        margin = Next(margin, 100'000);
    for (int i = 0; i < 2000; ++i) {
        margin = Next(margin, 100'000);
        ASSERT_GE(margin, 195'000u) << i;
        ASSERT_LE(margin, 300'000u) << i;
    }
}

TEST(SpinMargin, TheMedianRuleStepsTowardsTheLatenessAndSettlesAtItsMedian) {
    constexpr uint64_t Step = 10'000;
    constexpr uint64_t Most = 1'000'000;
    struct Case {
        uint64_t margin;
        uint64_t lateness;
        uint64_t next;
    };
    const Case cases[] = {
        {300'000, 300'001, 310'000},
        {300'000, 300'000, 290'000},
        {300'000, 0, 290'000},
        {Most - 5'000, Most, Most},
        {5'000, 0, 0},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::NextMedianMargin(c.margin, c.lateness, Step, Most), c.next)
            << c.margin << " " << c.lateness;
    }
    // Wake-ups 0.1 ms late four times in five and 0.9 ms late once: the median, not the tail.
    uint64_t margin = 600'000;
    for (int i = 0; i < 500; ++i)
        margin = platform::NextMedianMargin(margin, i % 5 == 0 ? 900'000 : 100'000, Step, Most);
    EXPECT_GE(margin, 90'000u);
    EXPECT_LE(margin, 130'000u);
}

} // namespace
