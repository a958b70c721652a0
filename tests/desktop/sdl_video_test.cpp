// The desktop display's failure path: without a display the program says so in one line and
// ends with the exit code kept for it, through the exit chain.
#include "platform/backend.h"
#include "platform/host/timer_units.h"
#include "platform/os/os_clock.h"
#include "platform/pc/system.h"
#include "platform/pc/timer.h"
#include "platform/pc/video.h"
#include "platform/sdl/sdl_video.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

int StepRuns = 0;
void CountingStep() {
    ++StepRuns;
}

// Sets or removes environment variables for one test and puts them back afterwards.
class Environment {
  public:
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved.push_back({name, old != nullptr, old != nullptr ? old : ""});
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~Environment() {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->had)
                setenv(it->name, it->value.c_str(), 1);
            else
                unsetenv(it->name);
        }
    }

  private:
    struct Saved {
        const char* name;
        bool had;
        std::string value;
    };
    std::vector<Saved> saved;
};

void ExpectNoDisplayEnd() {
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    StepRuns = 0;
    platform::ExitHook = CountingStep;
    int code = -1;
    testing::internal::CaptureStderr();
    try {
        platform::sdl::StartVideo();
    } catch (const platform::ProgramEnd& end) {
        code = end.code;
    }
    std::string text = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, platform::sdl::NoDisplayExitCode);
    EXPECT_EQ(StepRuns, 1) << "the exit chain ran";
    EXPECT_NE(text.find("needs a graphical display"), std::string::npos) << text;
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line: " << text;
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "nothing is left started";
}

TEST(SdlVideo, WhenSdlCannotStartItsVideo) {
    Environment environment;
    environment.Set("SDL_VIDEODRIVER", "no-such-display");
    ExpectNoDisplayEnd();
}

TEST(SdlVideo, WhenOnlyADriverThatShowsNothingStarts) {
    // Without X11 or Wayland SDL falls back on its offscreen driver, which must not count.
    if (std::filesystem::exists("/dev/dri")) GTEST_SKIP() << "KMSDRM may find a display here";
    std::string runtime = testing::TempDir() + "quibbo-no-display";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    Environment environment;
    environment.Set("SDL_VIDEODRIVER", nullptr);
    environment.Set("DISPLAY", nullptr);
    environment.Set("WAYLAND_DISPLAY", nullptr);
    environment.Set("XDG_RUNTIME_DIR", runtime.c_str()); // as in a login without a display
    ExpectNoDisplayEnd();
    std::filesystem::remove_all(runtime);
}

// The first window the program opens, or nullptr.
SDL_Window* OpenedWindow() {
    for (uint32_t id = 1; id < 16; ++id)
        if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
    return nullptr;
}

TEST(SdlVideo, TheWindowOpensInFullScreenWhenAskedAndKeepsWhatThePlayerSwitched) {
    // SDL's offscreen driver keeps the window's state without a display to show it on.
    Environment environment;
    environment.Set("SDL_VIDEODRIVER", "offscreen");
    environment.Set("SDL_RENDER_DRIVER", "software");
    for (bool full : {true, false}) {
        platform::sdl::SetFullScreenAtOpen(full);
        platform::backend::VideoModeChanged(platform::GraphicsMode320x200);
        SDL_Window* window = OpenedWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0, full);
        // F11 switches, and a window opened again afterwards opens as the player left it.
        platform::sdl::ToggleFullScreen();
        platform::backend::VideoModeChanged(0x03);
        platform::backend::VideoModeChanged(platform::GraphicsMode320x200);
        window = OpenedWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0, !full);
        platform::sdl::StopVideo();
    }
}

// The colour the window shows at its middle (the window's own pixels, 0xRRGGBB).
uint32_t MiddlePixel(SDL_Window* window) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr || surface->format->BytesPerPixel != 4) return 0xDEAD;
    const uint8_t* row =
        static_cast<const uint8_t*>(surface->pixels) + surface->h / 2 * surface->pitch;
    uint32_t pixel;
    std::memcpy(&pixel, row + surface->w / 2 * 4, 4);
    return pixel & 0xFFFFFF;
}

TEST(SdlVideo, EveryFramesDrawingIsPresentedAtTheStartOfItsWait) {
    Environment environment;
    environment.Set("SDL_VIDEODRIVER", "offscreen");
    environment.Set("SDL_RENDER_DRIVER", "software");
    platform::ResetSharedState();
    platform::SetVideoMode(platform::GraphicsMode320x200);
    SDL_Window* window = OpenedWindow();
    ASSERT_NE(window, nullptr);
    const uint8_t white[3] = {63, 63, 63};
    platform::SetDacBlock(1, 1, white);
    int32_t units = 15000;
    for (uint8_t colour : {1, 0, 1}) {
        // A frame draws, then waits (a unit less each time, as the frame's work takes time):
        // its first call of the idle hint shows the drawing.
        std::memset(platform::VideoMemory(), colour, 64000);
        uint64_t start = platform::os::MonotonicNanoseconds();
        platform::IdleHint(--units);
        EXPECT_EQ(MiddlePixel(window), colour == 1 ? 0xFFFFFFu : 0u);
        // The sleep ran on past the frame's end, so the caller's next reading ended the wait
        // without another call.
        platform::os::SleepUntilNanoseconds(start + platform::NsFromUnits(15001));
    }
    platform::SetVideoMode(0x03);
    platform::sdl::StopVideo();
    platform::ResetSharedState();
}

} // namespace
