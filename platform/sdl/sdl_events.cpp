// The desktop's events: what the game's key waits and key checks do with SDL's events. A key
// wait blocks on them and presents the picture only when it changed; the idle hint inside the
// timed waits is in sdl_pacing.cpp, and the contract's functions in sdl_backend.cpp.
#include "platform/sdl/sdl_events.h"

#include "platform/backend.h"
#include "platform/host/replay.h"
#include "platform/host/screen_caption.h"
#include "platform/pc/system.h"
#include "platform/sdl/sdl_gamepad.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_pause.h"
#include "platform/sdl/sdl_settings.h"
#include "platform/sdl/sdl_video.h"

namespace platform::sdl {
namespace {

bool ClosedInNameEntry = false;

// Enter, as the keyboard gives it in name entry.
constexpr uint16_t EnterWord = 0x1C0D;

} // namespace

void EndIfClosedAfterName() {
    if (ClosedInNameEntry && CurrentScreen() != Screen::NameEntry) EndFromOutside(0);
}

void HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        // The name as typed so far goes in, and the list is saved, before the program ends;
        // the window goes at once. A playback stops at once, as it always did.
        if (!ClosedInNameEntry && CurrentScreen() == Screen::NameEntry && !ReplayingRun() &&
            PushBiosKey(EnterWord)) {
            ClosedInNameEntry = true;
            HideWindow();
            break;
        }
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
        case SDL_WINDOWEVENT_MOVED:
            NoteWindowMovedOrResized();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            NoteWindowMovedOrResized();
            NoteDisplayDamaged();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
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
        // The notice of a faulty settings file goes with the first key after it showed.
        if (event.type == SDL_KEYDOWN) DismissNotice();
        if (HandleKeyEvent(event.key)) ToggleFullScreen();
        if (SettingsPromptChanged())
            ShowSettingsPrompt(SettingsScreenPrompt(), SettingsScreenPicture());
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
        if (event.type == SDL_CONTROLLERBUTTONDOWN) DismissNotice();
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
