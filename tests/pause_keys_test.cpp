// The keys that pause a game and go on with it, as every backend asks about a press in play.
#include "platform/host/pause_keys.h"

#include "platform/headless/headless.h"
#include "platform/host/keys.h"
#include "platform/pc/interrupts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::PauseKeyAction;

void GameHandler() {}

// A press of the named key as the game's handler would get it ("Ctrl+Pause": with Ctrl).
PauseKeyAction Press(const std::string& name, bool repeat = false) {
    bool ctrl = name.rfind("Ctrl+", 0) == 0;
    std::string bare = ctrl ? name.substr(5) : name;
    // Key scripts have no name for Pause; the table has its row all the same.
    const platform::KeyInfo* key =
        bare == "Pause" ? &platform::PauseKey() : platform::FindKey(bare.c_str());
    EXPECT_NE(key, nullptr) << name;
    uint8_t bytes[platform::MaxSet1Bytes];
    int count = platform::Set1Bytes(*key, true, ctrl, bytes);
    return platform::PauseKeyPress(bytes, count, repeat);
}

TEST(PauseKeys, POrPausePauseAndTheSameKeysOrTheGamesOwnGoOn) {
    platform::headless::Reset();
    platform::InterruptHandler bios = platform::GetInterruptVector(9);
    platform::SetInterruptVector(9, GameHandler);
    struct Step {
        const char* key;
        bool repeat;
        PauseKeyAction action;
    };
    const Step steps[] = {
        {"Left", false, PauseKeyAction::Play},
        {"P", false, PauseKeyAction::Pause},
        {"P", true, PauseKeyAction::Drop}, // P held: its repeats neither go on nor pause again
        {"A", false, PauseKeyAction::Drop},
        {"Enter", false, PauseKeyAction::Drop},
        {"P", false, PauseKeyAction::GoOn},
        {"P", true, PauseKeyAction::Play}, // nor do they pause again once it went on
        {"Down", true, PauseKeyAction::Play},
        {"Pause", false, PauseKeyAction::Pause},
        {"Left", true, PauseKeyAction::Drop},
        {"Left", false, PauseKeyAction::GoOnAndPlay}, // and the piece moves
        {"Pause", false, PauseKeyAction::Pause},
        {"Pause", false, PauseKeyAction::GoOn},
        {"Ctrl+Pause", false, PauseKeyAction::Play}, // Break is not Pause
        {"P", false, PauseKeyAction::Pause},
        {"KP2", false, PauseKeyAction::GoOnAndPlay}, // the keypad's arrows are the game's too
        {"P", false, PauseKeyAction::Pause},
        {"Esc", false, PauseKeyAction::GoOnAndPlay}, // Esc still ends the game
        {"P", false, PauseKeyAction::Pause},
        {"Up", false, PauseKeyAction::GoOnAndPlay},
        {"Pause", false, PauseKeyAction::Pause},
        {"Right", false, PauseKeyAction::GoOnAndPlay},
    };
    int at = 0;
    for (const Step& step : steps) {
        EXPECT_EQ(Press(step.key, step.repeat), step.action) << "step " << at << ": " << step.key;
        ++at;
    }
    // A release goes to the game even while paused: the key is up for it either way.
    Press("P");
    uint8_t release[platform::MaxSet1Bytes];
    int count = platform::Set1Bytes(*platform::FindKey("Left"), false, false, release);
    EXPECT_EQ(platform::PauseKeyPress(release, count, false), PauseKeyAction::Play);
    EXPECT_TRUE(platform::KeyPaused());
    // Out of play there is no pause, and P is the title screen's again.
    platform::SetInterruptVector(9, bios);
    EXPECT_FALSE(platform::KeyPaused());
    platform::SetInterruptVector(9, GameHandler);
    EXPECT_FALSE(platform::KeyPaused()) << "the next game starts unpaused";
    EXPECT_EQ(Press("P"), PauseKeyAction::Pause);
    platform::SetInterruptVector(9, bios);
}

} // namespace
