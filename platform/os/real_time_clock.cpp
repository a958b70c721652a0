// The clock of a backend that runs in real time (the desktop, on Linux or Windows): timer units
// from the system's monotonic clock, so the game's time never jumps with the wall clock. The
// tick count starts at the time of day like the BIOS's but is never reset at midnight, so no
// interval can span a reset. The system's part is platform/posix/posix_clock.cpp or
// platform/windows/windows_clock.cpp.
#include "platform/backend.h"
#include "platform/host/pausable_clock.h"
#include "platform/host/timer_units.h"
#include "platform/os/os_clock.h"

namespace platform::os {
namespace {

struct ClockStart {
    uint64_t monotonic; // nanoseconds on the monotonic clock
    uint64_t units;     // timer units since local midnight at that moment
};

const ClockStart& Start() {
    static const ClockStart start = [] {
        PrepareSleeps();
        return ClockStart{MonotonicNanoseconds(), UnitsFromNs(LocalNanosecondsSinceMidnight())};
    }();
    return start;
}

// The monotonic clock less the time the timer units stood still, in nanoseconds.
PausableClock<uint64_t> GameClock;

} // namespace

uint64_t StartOfDayUnits() {
    return Start().units;
}

void StopClock() {
    Start();
    GameClock.Stop(MonotonicNanoseconds());
}

void RunClock() {
    GameClock.Run(MonotonicNanoseconds());
}

uint64_t ClockUnits() {
    const ClockStart& start = Start();
    return start.units + UnitsFromNs(GameClock.Read(MonotonicNanoseconds()) - start.monotonic);
}

void LocalTimeOfDay(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths) {
    SplitTimeOfDay(LocalNanosecondsSinceMidnight() / 10000000, hour, minute, second, hundredths);
}

} // namespace platform::os
