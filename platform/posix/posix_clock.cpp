// The clock: timer units from the monotonic clock, so the game's time never jumps with the
// wall clock. The tick count starts at the time of day like the BIOS's but is never reset at
// midnight, so no interval can span a reset.
#include "platform/posix/posix_clock.h"

#include "platform/backend.h"
#include "platform/host/pausable_clock.h"
#include "platform/host/timer_units.h"
#include "platform/pc/timer.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace platform::posix {
namespace {

constexpr uint64_t NanosecondsPerSecond = 1000000000;

struct ClockStart {
    uint64_t monotonic; // nanoseconds on the monotonic clock
    uint64_t units;     // timer units since local midnight at that moment
};

// Nanoseconds since local midnight and the local time of day, from the wall clock.
uint64_t LocalNanosecondsSinceMidnight() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    auto sinceEpoch = now.time_since_epoch();
    uint64_t fraction = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() %
        static_cast<int64_t>(NanosecondsPerSecond));
    uint64_t daySeconds = static_cast<uint64_t>((local.tm_hour * 60 + local.tm_min) * 60) +
                          static_cast<uint64_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
    return daySeconds * NanosecondsPerSecond + fraction;
}

ClockStart ReadStart() {
#if defined(__linux__)
    // Linux lets a sleeper wake up to 50 us late by default, to group wake-ups; the idle hint
    // asks for the moment itself, since every microsecond late is one more to spin ahead of it.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
    return ClockStart{MonotonicNanoseconds(), UnitsFromNs(LocalNanosecondsSinceMidnight())};
}

const ClockStart& Start() {
    static const ClockStart start = ReadStart();
    return start;
}

// The monotonic clock less the time the timer units stood still, in nanoseconds.
PausableClock<uint64_t> GameClock;

} // namespace

uint64_t StartOfDayUnits() {
    return Start().units;
}

uint64_t MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * NanosecondsPerSecond +
           static_cast<uint64_t>(now.tv_nsec);
}

void StopClock() {
    Start();
    GameClock.Stop(MonotonicNanoseconds());
}

void RunClock() {
    GameClock.Run(MonotonicNanoseconds());
}

void SleepUntilNanoseconds(uint64_t monotonic) {
    timespec deadline{static_cast<time_t>(monotonic / NanosecondsPerSecond),
                      static_cast<long>(monotonic % NanosecondsPerSecond)};
    // A signal cuts the sleep short; the deadline stays where it was.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

uint64_t ClockUnits() {
    const ClockStart& start = Start();
    return start.units + UnitsFromNs(GameClock.Read(MonotonicNanoseconds()) - start.monotonic);
}

void LocalTimeOfDay(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths) {
    SplitTimeOfDay(LocalNanosecondsSinceMidnight() / 10000000, hour, minute, second, hundredths);
}

} // namespace platform::posix
