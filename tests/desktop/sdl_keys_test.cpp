// The desktop's key tables: SDL scan codes to the bytes a PC keyboard sends, and the BIOS words
// of the menus' keys without a character. The expected bytes are typed in from the PC keyboard,
// not derived from the tables under test.
#include "platform/sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::sdl::MenuKeyFor;
using platform::sdl::Set1BytesFor;

std::vector<uint8_t> Bytes(SDL_Scancode scancode, bool pressed, bool ctrl = false) {
    uint8_t out[platform::MaxSet1Bytes];
    int count = Set1BytesFor(scancode, pressed, ctrl, out);
    return std::vector<uint8_t>(out, out + count);
}

TEST(SdlKeys, ScanCodesBecomeSet1BytesWithTheirPrefixes) {
    struct Case {
        SDL_Scancode scancode;
        bool pressed;
        bool ctrl;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, true, false, {0x01}},
        {SDL_SCANCODE_ESCAPE, false, false, {0x81}},
        {SDL_SCANCODE_A, true, false, {0x1E}},
        {SDL_SCANCODE_P, false, false, {0x99}},
        {SDL_SCANCODE_0, true, false, {0x0B}},
        // The separate arrows: E0h and the keypad arrows' codes.
        {SDL_SCANCODE_UP, true, false, {0xE0, 0x48}},
        {SDL_SCANCODE_UP, false, false, {0xE0, 0xC8}},
        {SDL_SCANCODE_LEFT, true, false, {0xE0, 0x4B}},
        {SDL_SCANCODE_RIGHT, true, false, {0xE0, 0x4D}},
        {SDL_SCANCODE_DOWN, false, false, {0xE0, 0xD0}},
        // The keypad sends the same codes whatever NumLock says.
        {SDL_SCANCODE_KP_8, true, false, {0x48}},
        {SDL_SCANCODE_KP_4, true, false, {0x4B}},
        {SDL_SCANCODE_KP_6, false, false, {0xCD}},
        {SDL_SCANCODE_KP_2, true, false, {0x50}},
        {SDL_SCANCODE_KP_ENTER, true, false, {0xE0, 0x1C}},
        {SDL_SCANCODE_KP_DIVIDE, true, false, {0xE0, 0x35}},
        {SDL_SCANCODE_RCTRL, true, false, {0xE0, 0x1D}},
        {SDL_SCANCODE_RALT, false, false, {0xE0, 0xB8}},
        {SDL_SCANCODE_LSHIFT, true, false, {0x2A}},
        {SDL_SCANCODE_RSHIFT, true, false, {0x36}},
        {SDL_SCANCODE_PAGEDOWN, true, false, {0xE0, 0x51}},
        {SDL_SCANCODE_DELETE, false, false, {0xE0, 0xD3}},
        {SDL_SCANCODE_F11, true, false, {0x57}},
        {SDL_SCANCODE_F12, false, false, {0xD8}},
        {SDL_SCANCODE_NONUSBACKSLASH, true, false, {0x56}},
        {SDL_SCANCODE_LGUI, true, false, {0xE0, 0x5B}},
        // Pause sends everything on the press; with Ctrl it is Break.
        {SDL_SCANCODE_PAUSE, true, false, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}},
        {SDL_SCANCODE_PAUSE, false, false, {}},
        {SDL_SCANCODE_PAUSE, true, true, {0xE0, 0x46, 0xE0, 0xC6}},
        {SDL_SCANCODE_PRINTSCREEN, true, false, {0xE0, 0x2A, 0xE0, 0x37}},
        {SDL_SCANCODE_PRINTSCREEN, false, false, {0xE0, 0xB7, 0xE0, 0xAA}},
        // Keys a PC keyboard does not have send nothing.
        {SDL_SCANCODE_F13, true, false, {}},
        {SDL_SCANCODE_VOLUMEUP, true, false, {}},
        {SDL_SCANCODE_UNKNOWN, true, false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bytes(c.scancode, c.pressed, c.ctrl), c.bytes)
            << SDL_GetScancodeName(c.scancode) << (c.pressed ? " pressed" : " released");
}

TEST(SdlKeys, EveryKeyReleasesWithItsMakeCodeAndBit7) {
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        auto sc = static_cast<SDL_Scancode>(scancode);
        if (sc == SDL_SCANCODE_PAUSE || sc == SDL_SCANCODE_PRINTSCREEN) continue;
        std::vector<uint8_t> make = Bytes(sc, true), release = Bytes(sc, false);
        ASSERT_EQ(make.size(), release.size()) << scancode;
        if (make.empty()) continue;
        EXPECT_LT(make.back(), 0x80) << scancode;
        EXPECT_EQ(release.back(), make.back() | 0x80) << scancode;
        if (make.size() == 2) {
            EXPECT_EQ(make[0], 0xE0) << scancode;
        }
    }
}

TEST(SdlKeys, MenuKeysWithoutACharacterGiveTheirBiosWords) {
    struct Case {
        SDL_Scancode scancode;
        uint16_t modifiers;
        uint16_t word;
        bool swallowsText;
    };
    const Case cases[] = {
        // The four control characters.
        {SDL_SCANCODE_RETURN, KMOD_NONE, 0x1C0D, true},
        {SDL_SCANCODE_KP_ENTER, KMOD_NONE, 0x1C0D, true},
        {SDL_SCANCODE_RETURN, KMOD_LSHIFT, 0x1C0D, true}, // Shift+Enter ends a name too
        {SDL_SCANCODE_KP_ENTER, KMOD_RSHIFT, 0x1C0D, true},
        {SDL_SCANCODE_BACKSPACE, KMOD_NONE, 0x0E08, true},
        {SDL_SCANCODE_ESCAPE, KMOD_NONE, 0x011B, true},
        {SDL_SCANCODE_TAB, KMOD_NONE, 0x0F09, true},
        {SDL_SCANCODE_TAB, KMOD_LSHIFT, 0x0F00, true},
        // 0 and a scan code: the moving keys, the function keys, with their modifiers.
        {SDL_SCANCODE_DOWN, KMOD_NONE, 0x5000, false},
        {SDL_SCANCODE_PAGEDOWN, KMOD_NONE, 0x5100, false},
        {SDL_SCANCODE_UP, KMOD_NONE, 0x4800, false},
        {SDL_SCANCODE_LEFT, KMOD_LCTRL, 0x7300, false},
        {SDL_SCANCODE_RIGHT, KMOD_LALT, 0x9D00, false},
        {SDL_SCANCODE_HOME, KMOD_NONE, 0x4700, false},
        {SDL_SCANCODE_END, KMOD_NONE, 0x4F00, false},
        {SDL_SCANCODE_PAGEUP, KMOD_NONE, 0x4900, false},
        {SDL_SCANCODE_INSERT, KMOD_NONE, 0x5200, false},
        {SDL_SCANCODE_DELETE, KMOD_NONE, 0x5300, false},
        {SDL_SCANCODE_F1, KMOD_NONE, 0x3B00, false},
        {SDL_SCANCODE_F1, KMOD_RSHIFT, 0x5400, false},
        {SDL_SCANCODE_F9, KMOD_LALT, 0x7000, false},
        {SDL_SCANCODE_F10, KMOD_LALT, 0x7100, false},
        {SDL_SCANCODE_F10, KMOD_RCTRL, 0x6700, false},
        {SDL_SCANCODE_F12, KMOD_NONE, 0x8600, false},
        // The keypad moves without NumLock and types digits (as text) with it or with Shift.
        {SDL_SCANCODE_KP_2, KMOD_NONE, 0x5000, true},
        {SDL_SCANCODE_KP_3, KMOD_NONE, 0x5100, true},
        {SDL_SCANCODE_KP_8, KMOD_NUM, 0, false},
        {SDL_SCANCODE_KP_8, KMOD_LSHIFT, 0, false},
        {SDL_SCANCODE_KP_8, static_cast<uint16_t>(KMOD_NUM | KMOD_LSHIFT), 0x4800, true},
        {SDL_SCANCODE_KP_PERIOD, static_cast<uint16_t>(KMOD_NUM | KMOD_LSHIFT), 0x5300, true},
        {SDL_SCANCODE_KP_0, static_cast<uint16_t>(KMOD_NUM | KMOD_RSHIFT), 0x5200, true},
        {SDL_SCANCODE_KP_5, KMOD_NONE, 0, true},
        // Ctrl and Alt with a letter or a digit; the text SDL may send too is not typed.
        {SDL_SCANCODE_A, KMOD_LALT, 0x1E00, true},
        {SDL_SCANCODE_1, KMOD_LALT, 0x7800, true},
        {SDL_SCANCODE_P, KMOD_LCTRL, 0x1910, true},
        {SDL_SCANCODE_1, KMOD_LCTRL, 0, true},
        // Keys with a character type through text input.
        {SDL_SCANCODE_A, KMOD_NONE, 0, false},
        {SDL_SCANCODE_A, KMOD_LSHIFT, 0, false},
        {SDL_SCANCODE_SPACE, KMOD_NONE, 0, false},
        {SDL_SCANCODE_NONUSBACKSLASH, KMOD_NONE, 0, false},
        // Modifiers alone, and keys the BIOS has no word for.
        {SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, 0, false},
        {SDL_SCANCODE_CAPSLOCK, KMOD_NONE, 0, false},
        {SDL_SCANCODE_F13, KMOD_NONE, 0, false},
    };
    for (const Case& c : cases) {
        platform::sdl::MenuKey key = MenuKeyFor(c.scancode, c.modifiers);
        EXPECT_EQ(key.word, c.word) << SDL_GetScancodeName(c.scancode) << " mod " << c.modifiers;
        EXPECT_EQ(key.swallowsText, c.swallowsText) << SDL_GetScancodeName(c.scancode);
    }
}

TEST(SdlKeys, EitherAltIsAltAndAltGrIsNot) {
    // The right Alt may be AltGr; the text that follows the press decides (see the input tests).
    for (uint16_t alt : {uint16_t{KMOD_LALT}, uint16_t{KMOD_RALT}}) {
        platform::sdl::MenuKey key = MenuKeyFor(SDL_SCANCODE_Q, alt);
        EXPECT_EQ(key.word, 0x1000);
        EXPECT_TRUE(key.swallowsText);
    }
    // SDL's own AltGr modifier types through text input.
    platform::sdl::MenuKey mode = MenuKeyFor(SDL_SCANCODE_Q, KMOD_MODE);
    EXPECT_EQ(mode.word, 0);
    EXPECT_FALSE(mode.swallowsText);
}

TEST(SdlKeys, ThePlatformKeysAndBreak) {
    using platform::sdl::IsBreak;
    using platform::sdl::IsFullScreenToggle;
    EXPECT_TRUE(IsFullScreenToggle(SDL_SCANCODE_F11, KMOD_NONE));
    EXPECT_TRUE(IsFullScreenToggle(SDL_SCANCODE_F11, KMOD_LSHIFT));
    EXPECT_TRUE(IsFullScreenToggle(SDL_SCANCODE_RETURN, KMOD_LALT));
    EXPECT_TRUE(IsFullScreenToggle(SDL_SCANCODE_KP_ENTER, KMOD_RALT));
    EXPECT_FALSE(IsFullScreenToggle(SDL_SCANCODE_RETURN, KMOD_NONE));
    EXPECT_FALSE(IsFullScreenToggle(SDL_SCANCODE_RETURN, KMOD_LCTRL));
    EXPECT_FALSE(IsFullScreenToggle(SDL_SCANCODE_F12, KMOD_NONE));
    EXPECT_TRUE(IsBreak(SDL_SCANCODE_PAUSE, KMOD_LCTRL));
    EXPECT_TRUE(IsBreak(SDL_SCANCODE_PAUSE, KMOD_RCTRL));
    EXPECT_FALSE(IsBreak(SDL_SCANCODE_PAUSE, KMOD_NONE));
    EXPECT_FALSE(IsBreak(SDL_SCANCODE_C, KMOD_LCTRL));
}

} // namespace
