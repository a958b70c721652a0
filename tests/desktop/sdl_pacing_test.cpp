// The idle hint on the real clock, without a window: it sleeps until its margin before the end
// of the wait and no further, and its margin follows the lateness of the wake-ups.
#include "platform/backend.h"
#include "platform/host/timer_units.h"
#include "platform/os/os_clock.h"
#include "platform/pc/timer.h"
#include "platform/sdl/sdl_pacing.h"
#include "timing_input/keyboard.h"
#include "timing_input/timer.h"

#include <SDL.h>

#include <gtest/gtest.h>

namespace {

using platform::sdl::LargestSpinMarginNs;
using platform::sdl::NextSpinMargin;
using platform::sdl::SmallestSpinMarginNs;

TEST(SdlPacing, TheMarginShrinksWhilePunctualAndGrowsAfterALateWakeUp) {
    struct Case {
        uint64_t margin;
        uint64_t lateness;
        uint64_t next;
    };
    const Case cases[] = {
        {200000, 0, 200000 - 180000 / 64},      // punctual: a sixty-fourth nearer the smallest
        {200000, 100000, 200000 - 180000 / 64}, // half used is still punctual
        {200000, 100001, 300000},               // more than that: half as large again
        {200000, 5000000, 300000}, // even a wake-up far past the end grows only by half
        {SmallestSpinMarginNs, 0, SmallestSpinMarginNs},
        {SmallestSpinMarginNs + 63, 0,
         SmallestSpinMarginNs + 63}, // the step rounds down to nothing
        {SmallestSpinMarginNs + 64, 0, SmallestSpinMarginNs + 63},
        {LargestSpinMarginNs, LargestSpinMarginNs, LargestSpinMarginNs},
        {LargestSpinMarginNs / 3 * 2 + 3, LargestSpinMarginNs, LargestSpinMarginNs},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextSpinMargin(c.margin, c.lateness), c.next) << c.margin << " " << c.lateness;
    // Punctual all along, it comes down to the smallest; late all along, up to the largest.
    uint64_t margin = LargestSpinMarginNs;
    for (int i = 0; i < 2000; ++i)
        margin = NextSpinMargin(margin, 0);
    EXPECT_LT(margin, SmallestSpinMarginNs + 100);
    for (int i = 0; i < 20; ++i)
        margin = NextSpinMargin(margin, margin);
    EXPECT_EQ(margin, LargestSpinMarginNs);
}

TEST(SdlPacing, TheIdleHintSleepsToItsMarginAndLeavesTheRestToTheCaller) {
    for (int32_t count : {FrameUnits, NameEntryUnits, LineClearUnits}) {
        uint64_t margin = platform::sdl::SpinMarginNs();
        uint64_t start = platform::os::MonotonicNanoseconds();
        platform::IdleHint(count);
        uint64_t slept = platform::os::MonotonicNanoseconds() - start;
        EXPECT_GE(slept, platform::NsFromUnits(static_cast<uint64_t>(count)) - margin) << count;
    }
    // A wait within the margin is the caller's alone: no sleep, so nothing to learn from.
    uint64_t margin = platform::sdl::SpinMarginNs();
    ASSERT_GT(margin, SmallestSpinMarginNs + 64) << "every sleep would leave the margin as it is";
    platform::IdleHint(static_cast<int32_t>(platform::UnitsFromNs(margin)));
    EXPECT_EQ(platform::sdl::SpinMarginNs(), margin);
}

TEST(SdlPacing, AKeyThatCameInTheLastStretchOfAWaitIsSeenAtTheNextLook) {
    // SDL's event queue without a display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    platform::ResetSharedState();
    KeyboardHandlerInstalled = 0;
    InstallKeyboardHandler();
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.type = SDL_KEYDOWN;
    press.key.state = SDL_PRESSED;
    press.key.keysym.scancode = SDL_SCANCODE_UP;
    ASSERT_EQ(SDL_PushEvent(&press), 1);
    // A wait's calls within the margin, where the game only re-reads the timer.
    platform::IdleHint(1);
    EXPECT_EQ(KeyState[0x48], 1) << "the key waits for the frame after the next look";
    RemoveKeyboardHandler();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    platform::ResetSharedState();
}

} // namespace
