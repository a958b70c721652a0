// The clock's primitives on Windows: the performance counter as the monotonic clock, and sleeps
// on a high-resolution waitable timer, which wakes within a fraction of a millisecond where the
// ordinary timers wait for the next 1 or 15.6 ms tick. The desktop's pacing re-reads the counter
// after every sleep (os_clock.h's contract); platform/os/real_time_clock.cpp makes the
// timer units.
#include "platform/os/os_clock.h"

#include <windows.h>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace platform::os {
namespace {

constexpr uint64_t NanosecondsPerSecond = 1000000000;

uint64_t CounterFrequency() {
    static const uint64_t frequency = [] {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return static_cast<uint64_t>(value.QuadPart);
    }();
    return frequency;
}

// The timer the sleeps wait on: a high-resolution one where Windows has it (10 1803 on), an
// ordinary one with the system's timer period at 1 ms elsewhere (and under Wine).
HANDLE SleepTimer() {
    static HANDLE timer = [] {
        HANDLE made = CreateWaitableTimerExW(
            nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
        if (made == nullptr) {
            timeBeginPeriod(1);
            made = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
        }
        return made;
    }();
    return timer;
}

} // namespace

// Nanoseconds since local midnight, from the precise system time.
uint64_t LocalNanosecondsSinceMidnight() {
    FILETIME utc, local;
    GetSystemTimePreciseAsFileTime(&utc);
    FileTimeToLocalFileTime(&utc, &local);
    uint64_t ticks = (static_cast<uint64_t>(local.dwHighDateTime) << 32) | local.dwLowDateTime;
    constexpr uint64_t TicksPerDay = 864000000000; // 100 ns ticks
    return ticks % TicksPerDay * 100;
}

void PrepareSleeps() {}

uint64_t MonotonicNanoseconds() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    uint64_t count = static_cast<uint64_t>(now.QuadPart);
    uint64_t frequency = CounterFrequency();
    return count / frequency * NanosecondsPerSecond +
           count % frequency * NanosecondsPerSecond / frequency;
}

void SleepUntilNanoseconds(uint64_t monotonic) {
    uint64_t now = MonotonicNanoseconds();
    if (now >= monotonic) return;
    HANDLE timer = SleepTimer();
    if (timer == nullptr) {
        Sleep(static_cast<DWORD>((monotonic - now) / 1000000));
        return;
    }
    // A relative due time, in 100 ns steps (negative means relative).
    LARGE_INTEGER due;
    due.QuadPart = -static_cast<int64_t>((monotonic - now + 99) / 100);
    if (SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE))
        WaitForSingleObject(timer, INFINITE);
}

} // namespace platform::os
