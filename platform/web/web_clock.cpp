// The clock: timer units from performance.now(). The tick count starts at the time of day like
// the BIOS's but is never reset at midnight, so no interval can span a reset, as on the desktop.
#include "platform/web/web_clock.h"

#include "platform/backend.h"
#include "platform/host/timer_units.h"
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

} // namespace

uint64_t ClockUnits() {
    const ClockStart& start = Start();
    return start.units + UnitsFromMs(ClockMilliseconds() - start.now);
}

} // namespace platform::web
