// The shared key table, by which the desktop (SDL's scan codes, USB usage codes) and the web
// edition (KeyboardEvent.code) find the same key at the same place, and the key scripts by name.
// The expected codes are typed in from the USB usage table and the PC keyboard.
#include "platform/host/held_keys.h"
#include "platform/host/keys.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(const platform::KeyInfo& key, bool pressed, bool ctrl = false) {
    uint8_t out[platform::MaxSet1Bytes];
    int count = platform::Set1Bytes(key, pressed, ctrl, out);
    return std::vector<uint8_t>(out, out + count);
}

TEST(KeyTable, APlaceIsOneKeyByItsUsageItsBrowserCodeAndItsName) {
    struct Case {
        uint16_t usage;
        const char* position;
        const char* name;
        std::vector<uint8_t> press;
    };
    const Case cases[] = {
        {0x04, "KeyA", "A", {0x1E}},
        {0x1D, "KeyZ", "Z", {0x2C}}, // by place: a German layout's Y key
        {0x27, "Digit0", "0", {0x0B}},
        {0x29, "Escape", "Esc", {0x01}},
        {0x28, "Enter", "Enter", {0x1C}},
        {0x58, "NumpadEnter", "KPEnter", {0xE0, 0x1C}},
        {0x50, "ArrowLeft", "Left", {0xE0, 0x4B}},
        {0x5C, "Numpad4", "KP4", {0x4B}}, // the keypad's arrows are the grey ones without E0h
        {0x63, "NumpadDecimal", "KPPeriod", {0x53}},
        {0x4C, "Delete", "Delete", {0xE0, 0x53}},
        {0x54, "NumpadDivide", "KPDivide", {0xE0, 0x35}},
        {0x55, "NumpadMultiply", "KPMultiply", {0x37}},
        {0x64, "IntlBackslash", "IntlBackslash", {0x56}},
        {0xE1, "ShiftLeft", "Shift", {0x2A}},
        {0xE6, "AltRight", "RightAlt", {0xE0, 0x38}},
        {0xE3, "MetaLeft", "LeftWin", {0xE0, 0x5B}},
        {0x46, "PrintScreen", nullptr, {0xE0, 0x2A, 0xE0, 0x37}},
        {0x48, "Pause", nullptr, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}},
    };
    for (const Case& c : cases) {
        const platform::KeyInfo* key = platform::KeyAtUsage(c.usage);
        ASSERT_NE(key, nullptr) << c.position;
        EXPECT_EQ(platform::KeyAtPosition(c.position), key) << c.position;
        if (c.name != nullptr) {
            EXPECT_EQ(platform::FindKey(c.name), key) << c.name;
        }
        EXPECT_EQ(Bytes(*key, true), c.press) << c.position;
    }
    // The ISO keyboard's key beside Enter is the US backslash's place for the PC.
    ASSERT_NE(platform::KeyAtUsage(0x32), nullptr);
    EXPECT_EQ(Bytes(*platform::KeyAtUsage(0x32), true), (std::vector<uint8_t>{0x2B}));
    // Places the PC keyboard does not have.
    for (uint16_t usage : {0x00, 0x68 /* F13 */, 0x80 /* volume up */, 0xE8})
        EXPECT_EQ(platform::KeyAtUsage(usage), nullptr) << usage;
    for (const char* position : {"", "F13", "LaunchMail", "keya"})
        EXPECT_EQ(platform::KeyAtPosition(position), nullptr) << position;
    EXPECT_EQ(platform::KeyAtPosition(nullptr), nullptr);
}

TEST(KeyTable, EveryRowIsFoundByEachOfItsNamesAndSendsItsOwnBytes) {
    std::set<std::string> names, positions;
    std::set<std::pair<uint8_t, bool>> codes;
    int rows = 0;
    for (uint16_t usage = 0; usage < platform::HeldKeyLimit; ++usage) {
        const platform::KeyInfo* key = platform::KeyAtUsage(usage);
        if (key == nullptr) continue;
        ++rows;
        EXPECT_EQ(key->usage, usage);
        if (key->position != nullptr) {
            EXPECT_TRUE(positions.insert(key->position).second) << key->position;
            EXPECT_EQ(platform::KeyAtPosition(key->position), key) << key->position;
        }
        if (key->name != nullptr) {
            std::string lower;
            for (const char* c = key->name; *c != 0; ++c)
                lower += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
            EXPECT_TRUE(names.insert(lower).second) << key->name;
            EXPECT_EQ(platform::FindKey(lower.c_str()), key) << key->name;
            // A place a script can name sends one key's bytes, not another's.
            EXPECT_TRUE(codes.insert({key->code, key->extended}).second) << key->name;
            std::vector<uint8_t> make = Bytes(*key, true), release = Bytes(*key, false);
            ASSERT_EQ(make.size(), key->extended ? 2u : 1u) << key->name;
            EXPECT_EQ(release.back(), make.back() | 0x80) << key->name;
        }
    }
    EXPECT_GE(rows, 104) << "the 102 keys of an ISO keyboard, the Windows keys and the menu key";
}

TEST(KeyTable, PauseWithCtrlIsBreakAndPauseSendsNothingOnItsRelease) {
    const platform::KeyInfo& pause = platform::PauseKey();
    EXPECT_EQ(Bytes(pause, true, true), (std::vector<uint8_t>{0xE0, 0x46, 0xE0, 0xC6}));
    EXPECT_TRUE(Bytes(pause, false).empty());
    EXPECT_TRUE(Bytes(pause, false, true).empty());
    const platform::KeyInfo& print = *platform::KeyAtPosition("PrintScreen");
    EXPECT_EQ(Bytes(print, false), (std::vector<uint8_t>{0xE0, 0xB7, 0xE0, 0xAA}));
    EXPECT_EQ(Bytes(print, true, true), Bytes(print, true)) << "Ctrl changes nothing there";
}

TEST(KeyTable, MenuWordsLeaveTheKeypadMovingWithShift) {
    struct Case {
        const char* name;
        uint8_t modifiers;
        uint16_t word;
    };
    const Case cases[] = {
        // Shift with the keypad: the word of the movement key, not the digit's.
        {"KPPeriod", platform::ModShift, 0x5300},
        {"KP0", platform::ModShift, 0x5200},
        {"KP7", platform::ModShift, 0x4700},
        {"KP2", platform::ModShift, 0x5000},
        {"KP9", platform::ModShift | platform::ModCtrl, 0x8400},
        {"KP5", platform::ModShift, 0},
        // Everywhere else Shift counts as the BIOS counts it.
        {"Enter", platform::ModShift, 0x1C0D},
        {"KPEnter", platform::ModShift, 0x1C0D},
        {"KPMinus", platform::ModShift, 0x4A2D},
        {"Tab", platform::ModShift, 0x0F00},
        {"F1", platform::ModShift, 0x5400},
        {"Delete", platform::ModShift, 0x5300},
        {"A", platform::ModShift, 0x1E41},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::MenuWordFor(*platform::FindKey(c.name), c.modifiers), c.word) << c.name;
}

} // namespace
