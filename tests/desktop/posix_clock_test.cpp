// The desktop's timer source on the real monotonic clock: the tick count and the interval
// timer's counter derived from one clock, consistent across every tick.
#include "platform/backend.h"
#include "platform/host/timer_units.h"
#include "platform/os/os_clock.h"
#include "platform/pc/system.h"
#include "platform/pc/timer.h"
#include "timing_input/timer.h"

#include <gtest/gtest.h>

namespace {

TEST(PosixClock, TicksAndCounterNeverDisagreeAcrossATick) {
    uint64_t first = platform::backend::ClockUnits();
    uint64_t previous = 0;
    int ticksSeen = 0;
    uint32_t lastTicks = 0;
    // About four ticks (220 ms) of readings, so several readings straddle a tick.
    while (platform::backend::ClockUnits() - first < 4 * 65536 + 1000) {
        uint64_t before = platform::backend::ClockUnits();
        TimerReading reading = ReadTimer();
        uint64_t after = platform::backend::ClockUnits();
        // The counter counts down from FFFFh through one tick.
        uint64_t units = (static_cast<uint64_t>(reading.ticks) << 16) | (0xFFFFu - reading.count);
        ASSERT_GE(units, before) << "a reading from before it was taken";
        ASSERT_LE(units, after) << "a reading from after it was taken";
        ASSERT_GE(units, previous) << "time ran backwards between two readings";
        ASSERT_EQ(reading.ticks, static_cast<uint32_t>(units >> 16));
        if (previous != 0 && reading.ticks != lastTicks) ++ticksSeen;
        previous = units;
        lastTicks = reading.ticks;
    }
    EXPECT_GE(ticksSeen, 3);
}

TEST(PosixClock, TheTickCountStartsAtTheTimeOfDay) {
    uint64_t units = platform::backend::ClockUnits();
    uint8_t hour, minute, second, hundredths;
    platform::GetTimeOfDay(hour, minute, second, hundredths);
    uint64_t dayUnits = platform::UnitsFromNs(
        (((hour * 60ull + minute) * 60 + second) * 100 + hundredths) * 10000000ull);
    constexpr uint64_t Day = 86400ull * 1193182;
    // Both from the clock within a moment; compared around the day so midnight cannot interfere.
    uint64_t difference = (units % Day + Day - dayUnits) % Day;
    if (difference > Day / 2) difference = Day - difference;
    EXPECT_LT(difference, 1193182u / 10) << "tick count " << (units >> 16);
    EXPECT_LE(platform::os::StartOfDayUnits(), units);
    EXPECT_LT(platform::os::StartOfDayUnits(), Day);
}

TEST(PosixClock, TheGamesWaitsLastTheirCountOnTheRealClock) {
    CalibrateTimer();
    EXPECT_GE(TimerOverhead, 0);
    for (int32_t count : {FrameUnits, NameEntryUnits}) {
        uint64_t start = platform::backend::ClockUnits();
        MarkTime();
        WaitUntilElapsed(count);
        EXPECT_GE(platform::backend::ClockUnits() - start + static_cast<uint64_t>(TimerOverhead),
                  static_cast<uint64_t>(count));
    }
}

TEST(SdlClock, AStoppedClockStandsStillAndGoesOnFromWhereItStopped) {
    constexpr uint64_t TwentyMilliseconds = 1193182 / 50;
    platform::os::StopClock();
    uint64_t stopped = platform::backend::ClockUnits();
    platform::os::SleepUntilNanoseconds(platform::os::MonotonicNanoseconds() + 50000000);
    EXPECT_EQ(platform::backend::ClockUnits(), stopped);
    EXPECT_EQ(platform::ReadBiosDataWord(platform::BiosTickCountOffset),
              static_cast<uint16_t>(stopped >> 16));
    platform::os::RunClock();
    uint64_t running = platform::backend::ClockUnits();
    // The 50 ms stopped are not made up for.
    EXPECT_GE(running, stopped);
    EXPECT_LT(running - stopped, TwentyMilliseconds);
    platform::os::SleepUntilNanoseconds(platform::os::MonotonicNanoseconds() + 20000000);
    EXPECT_GE(platform::backend::ClockUnits() - running, TwentyMilliseconds - 1);
}

} // namespace
