#include "timing_input/timer.h"

#include "platform/pc/ports.h"
#include "platform/pc/timer.h"

#include <cstdint>

TimerReading TimerMark = {0, 0};
TimerReading TimerNow = {0, 0};
int32_t TimerOverhead = 0;

namespace {

// The arithmetic of one measurement: only the low 16 bits of the tick difference count, and the
// counter difference is signed, as the game has always computed it.
int32_t UnitsBetween(const TimerReading& from, const TimerReading& to) {
    uint32_t tickDifference = to.ticks - from.ticks;
    uint32_t shifted = tickDifference << 16;
    int32_t countDifference = static_cast<int32_t>(from.count) - static_cast<int32_t>(to.count);
    uint32_t result =
        shifted + static_cast<uint32_t>(countDifference) - static_cast<uint32_t>(TimerOverhead);
    return static_cast<int32_t>(result);
}

} // namespace

TimerReading ReadTimer() {
    for (;;) {
        uint16_t low = platform::ReadBiosDataWord(platform::BiosTickCountOffset);
        uint16_t high = platform::ReadBiosDataWord(platform::BiosTickCountOffset + 2);
        uint8_t countLow = platform::InPort(0x40);
        uint8_t countHigh = platform::InPort(0x40);
        if (platform::ReadBiosDataWord(platform::BiosTickCountOffset) != low) continue;
        if (platform::ReadBiosDataWord(platform::BiosTickCountOffset + 2) != high) continue;
        return TimerReading{static_cast<uint32_t>(high) << 16 | low,
                            static_cast<uint16_t>(countHigh << 8 | countLow)};
    }
}

void MarkTime() {
    TimerMark = ReadTimer();
    platform::CountProgressPoint();
}

int32_t ElapsedTime() {
    TimerNow = ReadTimer();
    return UnitsBetween(TimerMark, TimerNow);
}

void WaitUntilElapsed(int32_t count) {
    for (;;) {
        TimerNow = ReadTimer();
        int32_t elapsed = UnitsBetween(TimerMark, TimerNow);
        if (elapsed >= count) {
            platform::CountProgressPoint();
            return;
        }
        // Not a busy wait on a machine that runs other programs: the platform may sleep for
        // part of what is missing, and the next reading decides as before.
        int64_t missing = static_cast<int64_t>(count) - elapsed;
        platform::IdleHint(missing > INT32_MAX ? INT32_MAX : static_cast<int32_t>(missing));
    }
}

void CalibrateTimer() {
    TimerOverhead = 0;
    int32_t sum = 0;
    for (uint8_t repetition = 0; repetition < 100; ++repetition) {
        MarkTime();
        sum += ElapsedTime();
    }
    TimerOverhead = sum / 100;
}
