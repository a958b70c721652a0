// The modelled BIOS keyboard: Ctrl-Break noted for the next read, and the standard read, which
// drops the keystrokes that only an enhanced keyboard makes.
#include "platform/backend.h"
#include "platform/host/keys.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/pc_internal.h"
#include "platform/pc/system.h"
#include "support.h"

#include <vector>

namespace {

using BiosKeyboardTest = HeadlessTest;

TEST_F(BiosKeyboardTest, CtrlBreakIsSeenByKeyWaitingAndEndsTheNextRead) {
    platform::PushBiosKey(0x1E61);
    platform::NoteBreak();
    EXPECT_TRUE(platform::KeyWaiting());
    EXPECT_EQ(platform::RunProgram([] { platform::ReadBiosKey(); }), 255);
    EXPECT_STREQ(platform::headless::TextOutput(), "^C\r\n");
    EXPECT_FALSE(platform::KeyWaiting()) << "the buffer was emptied";
}

// The standard read hands on what an 84-key keyboard types and drops the keystrokes that only
// an enhanced one makes, whichever backend put them into the buffer from the key table.
TEST_F(BiosKeyboardTest, TheBiosReadDropsKeystrokesOnlyAnEnhancedKeyboardMakes) {
    using platform::ModAlt, platform::ModCtrl, platform::ModShift;
    struct Case {
        const char* key;
        uint8_t modifiers;
        std::vector<uint8_t> characters; // empty: dropped
    };
    const Case cases[] = {
        {"Tab", ModCtrl, {}},
        {"Tab", ModAlt, {}},
        {"PageUp", ModAlt, {}},
        {"PageDown", ModAlt, {}},
        {"Up", ModCtrl, {}},
        {"Down", ModCtrl, {}},
        {"Insert", ModCtrl, {}},
        {"Delete", ModCtrl, {}},
        {"F11", 0, {}},
        {"F12", ModShift, {}},
        {"Home", ModAlt, {}},
        {"Left", ModAlt, {}},
        {"KPEnter", ModAlt, {}},
        {"Backspace", ModAlt, {}},
        {"Enter", ModAlt, {}},
        {"Esc", ModAlt, {}},
        {"Comma", ModAlt, {}},
        {"Semicolon", ModAlt, {}},
        {"Slash", ModAlt, {}},
        // What the standard keyboard types too.
        {"Tab", ModShift, {0, 0x0F}},
        {"PageUp", ModCtrl, {0, 0x84}},
        {"Home", ModCtrl, {0, 0x77}},
        {"Left", 0, {0, 0x4B}},
        {"F10", ModAlt, {0, 0x71}},
        {"A", ModAlt, {0, 0x1E}},
        {"Minus", ModAlt, {0, 0x82}},
        {"Space", ModAlt, {' '}},
        {"Backspace", ModCtrl, {0x7F}},
        {"Enter", ModCtrl, {0x0A}},
        {"KPEnter", 0, {13}},
        {"Comma", ModShift, {'<'}},
    };
    for (const Case& c : cases) {
        platform::ResetKeyboard();
        const platform::KeyInfo* key = platform::FindKey(c.key);
        ASSERT_NE(key, nullptr) << c.key;
        ASSERT_TRUE(platform::PushBiosKey(platform::BiosWordFor(*key, c.modifiers)));
        EXPECT_EQ(platform::KeyWaiting(), !c.characters.empty()) << c.key << " " << +c.modifiers;
        platform::PushBiosKey('z');
        std::vector<uint8_t> read;
        for (uint8_t character = 0; character != 'z' && read.size() < 4;)
            read.push_back(character = platform::ReadBiosKey());
        read.pop_back();
        EXPECT_EQ(read, c.characters) << c.key << " with modifiers " << +c.modifiers;
    }
    // Dropped keys free their places: fifteen of them and fifteen typed keys all fit in turn.
    platform::ResetKeyboard();
    for (int i = 0; i < 15; ++i)
        ASSERT_TRUE(platform::PushBiosKey(platform::BiosWordFor(*platform::FindKey("F12"), 0)));
    EXPECT_FALSE(platform::KeyWaiting());
    for (int i = 0; i < 15; ++i)
        EXPECT_TRUE(platform::PushBiosKey('a')) << i;
}

} // namespace
