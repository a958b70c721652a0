// The window's caption around the game's screens, followed from how the game asks for keys.
#include "platform/host/screen_caption.h"

#include "platform/host/daily.h"

#include "platform/headless/headless.h"
#include "platform/pc/interrupts.h"

#include <gtest/gtest.h>

namespace {

using platform::Screen;

int32_t TheScore = 0;
void GameHandler() {}

TEST(ScreenCaption, NameEntryAsksForANameAndAGameWithoutAPlaceLeavesItsScoreUntilTheNext) {
    platform::headless::Reset();
    platform::ResetScreenCaption();
    platform::WatchScore([] { return TheScore; });
    platform::InterruptHandler bios = platform::GetInterruptVector(9);
    auto play = [&](int32_t score) {
        platform::SetInterruptVector(9, GameHandler);
        TheScore = score;
        EXPECT_EQ(platform::CurrentScreen(), Screen::Play);
        EXPECT_EQ(platform::ScreenCaption(), "QUIBBO");
        platform::SetInterruptVector(9, bios);
    };
    platform::NoteKeyRequest(true);
    EXPECT_EQ(platform::ScreenCaption(), "QUIBBO") << "the first title screen";

    // A game that earns a place: name entry checks for keys between its passes.
    play(340);
    platform::NoteKeyRequest(false);
    EXPECT_EQ(platform::CurrentScreen(), Screen::NameEntry);
    EXPECT_EQ(platform::ScreenCaption(), "QUIBBO: new best score, type your name and press Enter");
    platform::NoteKeyRequest(false);
    EXPECT_EQ(platform::CurrentScreen(), Screen::NameEntry);
    // Enter: the title screen waits for a key.
    platform::NoteKeyRequest(true);
    EXPECT_EQ(platform::CurrentScreen(), Screen::Title);
    EXPECT_EQ(platform::ScreenCaption(), "QUIBBO");

    // A game that earns none goes straight to the title screen, which then shows its score,
    // through every key read there, until the next game starts.
    play(340);
    platform::NoteKeyRequest(true);
    EXPECT_EQ(platform::ScreenCaption(), "QUIBBO: last game 340 points");
    platform::NoteKeyRequest(true);
    EXPECT_EQ(platform::ScreenCaption(), "QUIBBO: last game 340 points");
    play(0);
    platform::NoteKeyRequest(true);
    EXPECT_EQ(platform::ScreenCaption(), "QUIBBO: last game 0 points");
    platform::NoteKeyRequest(false); // a check on the title screen is no name entry
    EXPECT_EQ(platform::CurrentScreen(), Screen::Title);
    play(10);
    platform::NoteKeyRequest(false);
    EXPECT_EQ(platform::CurrentScreen(), Screen::NameEntry);
    // A playback names its run on every screen, name entry too, since it types its own name.
    platform::NotePlayback("Anna's run");
    EXPECT_EQ(platform::ScreenCaption(), "QUIBBO: playback of Anna's run");
    platform::ResetScreenCaption();
    EXPECT_EQ(platform::ScreenCaption(), "QUIBBO");
    platform::WatchScore(nullptr);
}

} // namespace

namespace {

TEST(ScreenCaption, ADailyRunSaysWhoseDayItIs) {
    platform::headless::Reset();
    platform::StartDailyRun(platform::TodayInUtc());
    EXPECT_EQ(platform::ScreenCaption(),
              "QUIBBO - today's game, " + platform::FormatDay(platform::TodayInUtc()));
    platform::StartDailyRun(platform::Day{2000, 1, 1});
    EXPECT_EQ(platform::ScreenCaption(), "QUIBBO - the game of 2000-01-01");
    platform::headless::Reset();
    EXPECT_EQ(platform::ScreenCaption(), "QUIBBO") << "a fresh start is an ordinary run";
}

} // namespace
