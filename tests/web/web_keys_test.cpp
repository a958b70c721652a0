// The web edition's keys: KeyboardEvent.code to the PC's set 1 bytes, and KeyboardEvent.key to
// the BIOS keys of the menus.
#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform::web;

namespace {

std::vector<uint8_t> Bytes(const char* code, bool pressed, bool ctrl = false) {
    uint8_t out[platform::MaxSet1Bytes];
    int count = Set1BytesForCode(code, pressed, ctrl, out);
    return std::vector<uint8_t>(out, out + count);
}

} // namespace

TEST(WebKeys, CodesGiveTheSet1BytesOfTheKeysPlace) {
    struct Case {
        const char* code;
        std::vector<uint8_t> press, release;
    };
    const Case cases[] = {
        {"Escape", {0x01}, {0x81}},
        {"ArrowLeft", {0xE0, 0x4B}, {0xE0, 0xCB}},
        {"ArrowDown", {0xE0, 0x50}, {0xE0, 0xD0}},
        {"Numpad4", {0x4B}, {0xCB}}, // the keypad's arrows are the grey ones without the prefix
        {"Numpad8", {0x48}, {0xC8}},
        {"KeyP", {0x19}, {0x99}},
        {"KeyZ", {0x2C}, {0xAC}}, // by place: a German layout's Y key
        {"BracketLeft", {0x1A}, {0x9A}},
        {"IntlBackslash", {0x56}, {0xD6}},
        {"NumpadEnter", {0xE0, 0x1C}, {0xE0, 0x9C}},
        {"PrintScreen", {0xE0, 0x2A, 0xE0, 0x37}, {0xE0, 0xB7, 0xE0, 0xAA}},
        {"Pause", {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, {}},
        {"LaunchMail", {}, {}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Bytes(c.code, true), c.press) << c.code;
        EXPECT_EQ(Bytes(c.code, false), c.release) << c.code;
    }
    EXPECT_EQ(Bytes("Pause", true, true), (std::vector<uint8_t>{0xE0, 0x46, 0xE0, 0xC6}));
}

TEST(WebKeys, MenuKeysTypeTheCharacterOrGiveTheBiosWord) {
    struct Case {
        const char* code;
        const char* key;
        uint8_t modifiers;
        uint16_t word;
    };
    const Case cases[] = {
        {"KeyP", "p", 0, 'p'},
        {"KeyP", "P", EventShift, 'P'},
        {"BracketLeft", "\xC3\xBC", 0, 0x81},        // ü on a German layout
        {"Semicolon", "\xC3\x96", EventShift, 0x99}, // Ö
        {"Minus", "\xC3\x9F", 0, 0xE1},              // ß
        {"KeyS", "\xCE\xB2", EventAltGraph, 0xE1},   // β, as many layouts type ß
        {"KeyQ", "\xC1\x81", 0, 0x1071}, // an overlong "A" is no character: the key's own word
        {"KeyQ", "@", EventAltGraph | EventCtrl | EventAlt, '@'}, // AltGr is a character
        {"KeyE", "\xE2\x82\xAC", EventAltGraph, 0}, // the euro sign: not in the code page
        {"Space", " ", 0, ' '},
        {"Enter", "Enter", 0, 0x1C0D},
        {"Enter", "Enter", EventShift, 0x1C0D}, // Shift+Enter ends a name too
        {"NumpadEnter", "Enter", EventShift, 0x1C0D},
        {"Backspace", "Backspace", 0, 0x0E08},
        {"Escape", "Escape", 0, 0x011B},
        {"ArrowDown", "ArrowDown", 0, 0x5000},
        {"PageDown", "PageDown", 0, 0x5100},
        {"F9", "F9", EventAlt, 0x7000},
        {"KeyA", "a", EventCtrl, 0x1E01},
        {"Numpad2", "ArrowDown", 0, 0x5000}, // keypad without NumLock
        {"Numpad2", "2", EventNumLock, '2'},
        // Shift with the keypad's movement keys (NumLock on, as the browser reports them).
        {"Numpad2", "ArrowDown", EventShift, 0x5000},
        {"NumpadDecimal", "Delete", EventShift | EventNumLock, 0x5300},
        {"Numpad0", "Insert", EventShift | EventNumLock, 0x5200},
        {"Numpad7", "Home", EventShift | EventNumLock, 0x4700},
        {"Numpad9", "PageUp", EventShift | EventNumLock, 0x4900},
        {"Numpad5", "Clear", EventShift | EventNumLock, 0},
        {"BracketRight", "Dead", 0, 0}, // a dead key types only with the next one
        {"ShiftLeft", "Shift", EventShift, 0},
        {"LaunchMail", "LaunchMail", 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuWordFor(c.code, c.key, c.modifiers), c.word) << c.code << " " << c.key;
}

TEST(WebKeys, BreakIsCtrlWithPause) {
    EXPECT_TRUE(IsBreakCode("Pause", EventCtrl));
    EXPECT_FALSE(IsBreakCode("Pause", 0));
    EXPECT_FALSE(IsBreakCode("ScrollLock", EventCtrl));
}
