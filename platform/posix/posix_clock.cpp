// The clock's primitives on a POSIX system: the monotonic clock, its sleeps and the local time
// of day (platform/os/real_time_clock.cpp makes the timer units of them).
#include "platform/os/os_clock.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace platform::os {
namespace {

constexpr uint64_t NanosecondsPerSecond = 1000000000;

} // namespace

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

void PrepareSleeps() {
#if defined(__linux__)
    // Linux lets a sleeper wake up to 50 us late by default, to group wake-ups; the idle hint
    // asks for the moment itself, since every microsecond late is one more to spin ahead of it.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
}

uint64_t MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * NanosecondsPerSecond +
           static_cast<uint64_t>(now.tv_nsec);
}

void SleepUntilNanoseconds(uint64_t monotonic) {
    timespec deadline{static_cast<time_t>(monotonic / NanosecondsPerSecond),
                      static_cast<long>(monotonic % NanosecondsPerSecond)};
    // A signal cuts the sleep short; the deadline stays where it was.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

} // namespace platform::os
