// The desktop's events: what the game's key waits and key checks do with SDL's events. A key
// wait blocks on them and presents the picture only when it changed; the idle hint inside the
// timed waits is in sdl_pacing.cpp.
#include "platform/sdl/sdl_events.h"

#include "platform/backend.h"
#include "platform/sdl/sdl_gamepad.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_pause.h"
#include "platform/sdl/sdl_video.h"
#include "platform/system.h"

#include <cstdio>

namespace platform::sdl {

void HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        EndFromOutside(0);
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            ReleaseHeldKeys();
            ReleasePadControls();
            NoteFocus(false);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            NoteFocus(true);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            NoteDisplayDamaged();
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (HandleKeyEvent(event.key)) ToggleFullScreen();
        break;
    case SDL_TEXTINPUT:
        HandleTextEvent(event.text);
        break;
    case SDL_RENDER_TARGETS_RESET:
        NoteDisplayDamaged();
        break;
    case SDL_RENDER_DEVICE_RESET:
        NoteRendererReset();
        break;
    default:
        HandleGamepadEvent(event);
        break;
    }
}

int DrainEvents() {
    int count = 0;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        FollowKeyboardOwner();
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            HandleEvent(event);
            ++count;
        }
    }
    // SDL queues a key's text together with its press, so by now it has come if it comes.
    FlushPendingKey();
    return count;
}

} // namespace platform::sdl

namespace platform {

void backend::WaitForKey() {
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
    sdl::NoteKeyRequest(false);
    sdl::DrainEvents();
}

void WriteText(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

} // namespace platform
