// The clock: timer units from performance.now(). The tick count starts at the time of day like
// the BIOS's but is never reset at midnight, so no interval can span a reset, as on the desktop.
#include "platform/web/web_clock.h"

#include "platform/backend.h"
#include "platform/system.h"
#include "platform/timer.h"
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
        return ClockStart{ClockMilliseconds(), UnitsFromMilliseconds(sinceMidnight)};
    }();
    return start;
}

} // namespace

uint64_t UnitsFromMilliseconds(double milliseconds) {
    if (milliseconds <= 0) return 0;
    return static_cast<uint64_t>(milliseconds * (TimerUnitsPerSecond / 1000.0));
}

double MillisecondsFromUnits(uint64_t units) {
    return static_cast<double>(units) * (1000.0 / TimerUnitsPerSecond);
}

} // namespace platform::web

namespace platform {

uint64_t backend::ClockUnits() {
    const web::ClockStart& start = web::Start();
    return start.units + web::UnitsFromMilliseconds(web::ClockMilliseconds() - start.now);
}

void GetTimeOfDay(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths) {
    int32_t time[4];
    web_time_of_day(time);
    uint64_t centiseconds = ((time[0] * 60ull + time[1]) * 60ull + time[2]) * 100ull +
                            static_cast<uint64_t>(time[3] / 10);
    SplitTimeOfDay(centiseconds, hour, minute, second, hundredths);
}

} // namespace platform
