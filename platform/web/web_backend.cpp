// The web edition's side of the contract (platform/backend.h): the page's canvas, the
// browser's key events and performance.now(), reached through the page's functions
// (web_page.h). The pacing of the waits is in web_pacing.cpp, the canvas in web_video.cpp, the
// events in web_input.cpp.
#include "platform/backend.h"
#include "platform/host/screen_caption.h"
#include "platform/web/web_clock.h"
#include "platform/web/web_input.h"
#include "platform/web/web_pacing.h"
#include "platform/web/web_page.h"
#include "platform/web/web_pause.h"
#include "platform/web/web_video.h"

namespace platform {

uint64_t backend::ClockUnits() {
    return web::ClockUnits();
}

void backend::IdleHint(int32_t units) {
    web::PaceWait(units);
}

void backend::WaitForKey() {
    NoteKeyRequest(true);
    web::FollowScreen();
    web::PresentIfChanged();
    if (web::DrainEvents() > 0) return; // the caller looks at the buffer again
    web_wait_for_event();
    web::DrainEvents();
    web::PresentIfChanged();
}

void backend::PollKeys() {
    NoteKeyRequest(false);
    web::FollowScreen();
    web::DrainEvents();
}

void backend::VideoModeChanged(uint8_t mode) {
    web::FollowVideoMode(mode);
}

void backend::WriteText(const char* text) {
    web_write_text(text);
}

void backend::GetTimeOfDay(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths) {
    int32_t time[4];
    web_time_of_day(time);
    uint64_t centiseconds = ((time[0] * 60ull + time[1]) * 60ull + time[2]) * 100ull +
                            static_cast<uint64_t>(time[3] / 10);
    SplitTimeOfDay(centiseconds, hour, minute, second, hundredths);
}

} // namespace platform
