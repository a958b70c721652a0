// The desktop backend's side of the contract (platform/backend.h): SDL2 for the window, the
// keyboard and the events; the monotonic clock and the wall clock of a POSIX system. The
// pacing of the waits is in sdl_pacing.cpp, the window in sdl_video.cpp, the events in
// sdl_events.cpp. A video of a playback (quibbo --replay RUN --video FILE) plays on the video's
// virtual clock, without a window and without taking input: this program links one backend, so
// the headless runner's machine is not at hand, and the video's clock counts as its does.
#include "platform/backend.h"
#include "platform/host/screen_caption.h"
#include "platform/host/video_run.h"
#include "platform/os/os_clock.h"
#include "platform/pc/system.h"
#include "platform/sdl/sdl_events.h"
#include "platform/sdl/sdl_gamepad.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_pacing.h"
#include "platform/sdl/sdl_video.h"

#include <SDL.h>

#include <cstdio>

namespace platform {

uint64_t backend::ClockUnits() {
    if (MakingRunVideo()) return VideoClockReading();
    return os::ClockUnits();
}

void backend::IdleHint(int32_t units) {
    if (MakingRunVideo()) return VideoClockIdle(units);
    sdl::PaceWait(units);
}

void backend::WaitForKey() {
    // A playback waits in the backend's stead, and stops when it has no key to give.
    if (MakingRunVideo()) Halt(0);
    NoteKeyRequest(true);
    sdl::EndIfClosedAfterName();
    sdl::FollowScreen();
    sdl::StartVideo();
    sdl::PresentIfChanged();
    // The read ends here however it ends, a closed window's Halt included.
    struct ReadEnds {
        ~ReadEnds() { sdl::NoteKeyRequestDone(); }
    } readEnds;
    // A pad's press from before the read is a key now; the caller looks at the buffer again.
    if (sdl::NoteKeyRequest(true) || sdl::DrainEvents() > 0) return;
    sdl::FollowKeyboardOwner();
    SDL_Event event;
    if (SDL_WaitEvent(&event) != 0) {
        sdl::HandleEvent(event);
        sdl::DrainEvents();
    }
    sdl::PresentIfChanged();
}

void backend::PollKeys() {
    NoteKeyRequest(false);
    if (MakingRunVideo()) return;
    sdl::FollowScreen();
    sdl::NoteKeyRequest(false);
    sdl::DrainEvents();
}

void backend::VideoModeChanged(uint8_t mode) {
    if (MakingRunVideo()) return;
    sdl::FollowVideoMode(mode);
}

void backend::WriteText(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

void backend::GetTimeOfDay(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths) {
    os::LocalTimeOfDay(hour, minute, second, hundredths);
}

} // namespace platform
