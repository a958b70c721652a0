// The interval timer's arithmetic on the virtual clock, where u2 - u1 units pass exactly.
#include "platform/backend.h"
#include "platform/pc/timer.h"
#include "support.h"
#include "timing_input/timer.h"

namespace {

class TimerTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        TimerOverhead = 0;
    }
};

TEST_F(TimerTest, CalibrationMakesAFreshMeasurementNearZero) {
    CalibrateTimer();
    EXPECT_GT(TimerOverhead, 0);
    EXPECT_LT(TimerOverhead, 100);
    MarkTime();
    int32_t elapsed = ElapsedTime();
    EXPECT_LE(elapsed, 0) << "the overhead is subtracted, so it can be negative";
    EXPECT_GT(elapsed, -20);
}

TEST_F(TimerTest, WaitLastsTheCountAndNoMore) {
    CalibrateTimer();
    for (int32_t count : {15000, 20000, 45000}) {
        MarkTime();
        uint64_t start = platform::headless::Now();
        WaitUntilElapsed(count);
        uint64_t waited = platform::headless::Now() - start;
        EXPECT_GE(waited + TimerOverhead, static_cast<uint64_t>(count));
        EXPECT_LT(waited, static_cast<uint64_t>(count) + 40);
    }
}

// The tick count runs on past midnight (the BIOS's went back to 0), so a frame that crosses it
// lasts its count, not 176 ticks more.
TEST_F(TimerTest, AWaitAcrossMidnightLastsTheCount) {
    platform::headless::SetTimeOfDay(23, 59, 59, 99);
    CalibrateTimer();
    uint16_t ticksBefore = platform::ReadBiosDataWord(platform::BiosTickCountOffset + 2);
    MarkTime();
    uint64_t start = platform::headless::Now();
    WaitUntilElapsed(120000);
    uint64_t waited = platform::headless::Now() - start;
    EXPECT_GE(waited + TimerOverhead, 120000u);
    EXPECT_LT(waited, 120000u + 40);
    // 1573040 ticks a day: the high word of the count was 0x18 and stays there.
    EXPECT_EQ(ticksBefore, 0x18);
    EXPECT_EQ(platform::ReadBiosDataWord(platform::BiosTickCountOffset + 2), 0x18);
    EXPECT_GE(platform::ReadBiosDataWord(platform::BiosTickCountOffset), 0x00B0)
        << "past 1573040 ticks, not back at 0";
}

TEST_F(TimerTest, WaitForAPassedCountTakesOneReading) {
    MarkTime();
    platform::IdleHint(50000);
    uint64_t before = platform::headless::Now();
    WaitUntilElapsed(15000);
    // One reading: two tick words, the counter, two tick words again.
    EXPECT_EQ(platform::headless::Now() - before, 5u * platform::headless::ReadingCostUnits);
}

TEST_F(TimerTest, OnlySixteenBitsOfTheTickDifferenceCount) {
    struct Case {
        uint32_t ticksAgo;
        bool negative;
    };
    for (Case c : {Case{32767, false}, Case{32768, true}, Case{65535, true}, Case{65536, false}}) {
        MarkTime();
        TimerMark.ticks -= c.ticksAgo;
        int32_t elapsed = ElapsedTime();
        EXPECT_EQ(elapsed < 0, c.negative) << c.ticksAgo << " ticks: " << elapsed;
    }
}

TEST_F(TimerTest, AReadingAcrossATickIsTakenAgain) {
    // Start a reading at every phase just before a tick, so the tick count changes inside some
    // of them; each reading must still pair the tick count with the counter of its own moment.
    for (uint32_t before = 0; before < 14; ++before) {
        uint64_t clock = platform::backend::ClockUnits();
        platform::IdleHint(static_cast<int32_t>(0x10000 - (clock & 0xFFFF) + 0x10000 - before));
        TimerReading reading = ReadTimer();
        uint64_t after = platform::backend::ClockUnits();
        uint64_t units = (static_cast<uint64_t>(reading.ticks) << 16) | (0xFFFFu - reading.count);
        EXPECT_LE(units, after) << before;
        EXPECT_LT(after - units, 20u) << before << " units before the tick";
    }
}

} // namespace
