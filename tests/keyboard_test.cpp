// The keyboard state handler: the table it keeps, the vector it borrows and gives back, and
// where keys go while it is in.
#include "platform/backend.h"
#include "platform/pc/interrupts.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/ports.h"
#include "platform/pc/timer.h"
#include "support.h"
#include "timing_input/keyboard.h"

namespace {

// Drives the game's keyboard interrupt handler with raw scan code bytes and with keys scheduled on
// the headless clock. While installed, the handler holds vector 9 and records presses and releases
// in KeyState; after removal, keys go to the BIOS queue again. The handler, its installed flag and
// the exit hook are global, so tests that install it also remove it or end through the exit chain.
class KeyboardTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        KeyboardHandlerInstalled = 0;
    }
};

TEST_F(KeyboardTest, EveryByteSetsOrClearsItsEntry) {
    InstallKeyboardHandler();
    for (int byte = 0; byte < 256; ++byte) {
        uint8_t code = static_cast<uint8_t>(byte & 0x7F);
        // The entry starts with the opposite of the expected value, so the check passes only if
        // the handler wrote it. Byte 9Eh, for example, has bit 7 set: entry 1Eh starts at 1 and
        // must become 0.
        KeyState[code] = byte & 0x80 ? 1 : 0;
        uint32_t acknowledged = platform::EndOfInterruptCount();
        platform::RaiseKeyboardInterrupt(static_cast<uint8_t>(byte));
        ASSERT_EQ(KeyState[code], byte & 0x80 ? 0 : 1) << "byte " << byte;
        // One acknowledgement for each byte; without it a PC's interrupt controller would hold
        // back the keys that follow.
        ASSERT_EQ(platform::EndOfInterruptCount(), acknowledged + 1);
    }
    // The acknowledge pulse leaves the control port as it found it, bit 7 clear.
    EXPECT_EQ(platform::InPort(0x61), 0x30);
    RemoveKeyboardHandler();
}

// The handler keeps no prefix state. E0h is read as the release of code 60h and E1h as that of
// 61h, and the byte after a prefix counts as an ordinary key.
TEST_F(KeyboardTest, PrefixesClearTheirOwnEntriesAndTheArrowSetsItsEntry) {
    InstallKeyboardHandler();
    KeyState[0x60] = 1;
    KeyState[0x61] = 1;
    for (uint8_t byte : {0xE0, 0x4B})
        platform::RaiseKeyboardInterrupt(byte);
    EXPECT_EQ(KeyState[0x60], 0);
    EXPECT_EQ(KeyState[0x4B], 1) << "the separate Left arrow is keypad 4";
    for (uint8_t byte : {0xE1, 0x1D, 0x45})
        platform::RaiseKeyboardInterrupt(byte);
    EXPECT_EQ(KeyState[0x61], 0);
    for (uint8_t byte : {0xE0, 0xCB})
        platform::RaiseKeyboardInterrupt(byte);
    EXPECT_EQ(KeyState[0x4B], 0);
    RemoveKeyboardHandler();
}

TEST_F(KeyboardTest, InstallingClearsTheTableAndTwiceChangesNothing) {
    platform::InterruptHandler bios = platform::GetInterruptVector(9);
    KeyState[0x01] = 1;
    InstallKeyboardHandler();
    EXPECT_EQ(KeyState[0x01], 0);
    EXPECT_EQ(platform::GetInterruptVector(9), &KeyboardInterrupt);
    KeyState[0x48] = 1;
    // If a second install saved the vector again, it would save the game's own handler, and
    // removal could not bring the BIOS one back.
    InstallKeyboardHandler();
    EXPECT_EQ(KeyState[0x48], 1) << "a second install does nothing";
    RemoveKeyboardHandler();
    EXPECT_EQ(platform::GetInterruptVector(9), bios);
    EXPECT_FALSE(platform::GameOwnsKeyboard());
    RemoveKeyboardHandler();
    EXPECT_EQ(platform::GetInterruptVector(9), bios);
    EXPECT_EQ(KeyState[0x48], 1) << "removal leaves the table alone";
}

TEST_F(KeyboardTest, KeysDuringPlayNeverReachTheBiosButKeysTypedAheadStay) {
    platform::headless::ScheduleCharacter(100, 'p');
    platform::headless::ScheduleKey(1000, *platform::FindKey("Left"), 0, true);
    platform::headless::ScheduleCharacter(1100, 'x');
    platform::headless::ScheduleKey(1200, *platform::FindKey("Left"), 0, false);
    platform::headless::ScheduleKey(1300, *platform::FindKey("Down"), 0, true);
    platform::headless::ScheduleCharacter(3000, 'q');
    // The idle calls move the clock to 500, 1050, 2050 and 3050. So p arrives before the install,
    // Left goes down by 1050, x, the release of Left and the press of Down fall before the
    // removal, and q comes after it.
    platform::IdleHint(500);
    InstallKeyboardHandler();
    platform::IdleHint(550);
    EXPECT_EQ(KeyState[0x4B], 1);
    platform::IdleHint(1000);
    EXPECT_EQ(KeyState[0x4B], 0);
    EXPECT_EQ(KeyState[0x50], 1);
    RemoveKeyboardHandler();
    platform::IdleHint(1000);
    EXPECT_EQ(platform::ReadBiosKey(), 'p');
    EXPECT_EQ(platform::ReadBiosKey(), 'q') << "nothing typed while the handler was in";
    EXPECT_FALSE(platform::KeyWaiting());
    EXPECT_EQ(KeyState[0x50], 1) << "the table changes only while the handler is in";
}

int PreviousStepRuns = 0;
void PreviousStep() {
    ++PreviousStepRuns;
}
// Ends the program without removing the handler, so only the exit chain can give the vector back.
void EndWhilePlaying() {
    InstallKeyboardHandler();
    platform::Halt(7);
}

TEST_F(KeyboardTest, TheExitChainGivesTheVectorBackAndGoesOn) {
    platform::InterruptHandler bios = platform::GetInterruptVector(9);
    PreviousStepRuns = 0;
    // The earlier hook must be in place before InitKeyboard, which puts KeyboardCleanup in front
    // of it and has to remember it to pass control on.
    platform::ExitHook = PreviousStep;
    InitKeyboard();
    EXPECT_EQ(platform::ExitHook, &KeyboardCleanup);
    EXPECT_EQ(RunUntilEnd(EndWhilePlaying), 7);
    EXPECT_EQ(platform::GetInterruptVector(9), bios);
    EXPECT_EQ(KeyboardHandlerInstalled, 0);
    EXPECT_EQ(PreviousStepRuns, 1);
    EXPECT_EQ(platform::ExitHook, nullptr);
}

} // namespace
