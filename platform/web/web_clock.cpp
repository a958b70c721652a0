// The clock: timer units from performance.now(). The tick count starts at the time of day like
// the BIOS's but is never reset at midnight, so no interval can span a reset, as on the desktop.
#include "platform/web/web_clock.h"

#include "platform/backend.h"
#include "platform/host/timer_units.h"
#include "platform/host/wait_carry.h"
#include "platform/pc/timer.h"
#include "platform/web/web_page.h"
#include "platform/web/web_pause.h"

namespace platform::web {
namespace {

struct ClockStart {
    double now;     // the clock's milliseconds (web_pause.h)
    uint64_t units; // timer units since local midnight at that moment
};

const ClockStart& Start() {
    static const ClockStart start = [] {
        int32_t time[4];
        web_time_of_day(time);
        double sinceMidnight = ((time[0] * 60.0 + time[1]) * 60.0 + time[2]) * 1000.0 + time[3];
        return ClockStart{ClockMilliseconds(), UnitsFromMs(sinceMidnight)};
    }();
    return start;
}

// The page's own clock in units, before the carry.
uint64_t PageUnits() {
    const ClockStart& start = Start();
    return start.units + UnitsFromMs(ClockMilliseconds() - start.now);
}

WaitCarry Carry(UnitsFromMs(LargestCarryMs));

} // namespace

uint64_t ClockUnits() {
    return Carry.Read(PageUnits());
}

void NoteWait(int32_t units) {
    Carry.Waiting(units);
}

double MsUntilWaitEnd() {
    uint64_t end = Carry.HostEnd();
    uint64_t now = PageUnits();
    return end > now ? MsFromUnits(end - now) : 0.0;
}

} // namespace platform::web
