// The words a window draws over the game's picture (the settings screen's prompts, the notice of
// a faulty settings file): broken into lines that fit, white on a dimmed band in the middle,
// and the game's own screen left as it is.
#include "platform/host/display.h"
#include "platform/host/window_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(WindowText, TheTextIsBrokenAtLineEndsAndBlanksToFit) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const std::string longWord(60, 'x');
    const Case cases[] = {
        {"QUIBBO settings\npress the key for Turn", {"QUIBBO settings", "press the key for Turn"}},
        {"/home/anna/.config/quibbo/quibbo.conf, line 3, left: \"Leftt\" is not a key",
         {"/home/anna/.config/quibbo/quibbo.conf, line 3, left:", "\"Leftt\" is not a key"}},
        {"a " + longWord + " b", {"a", longWord.substr(0, 52), longWord.substr(52) + " b"}},
        {"one\n\ntwo", {"one", "", "two"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = platform::WindowTextLines(c.text);
        EXPECT_EQ(lines, c.lines) << c.text;
        for (const std::string& line : lines)
            EXPECT_LE(line.size(), static_cast<size_t>(platform::WindowTextLineLength));
    }
}

TEST(WindowText, TheWordsAreWhiteOnADimmedBandAndTheRestIsTheGamesPicture) {
    std::vector<uint8_t> picture(64000);
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<uint8_t>(i * 7 % 256);
    const std::vector<uint8_t> before = picture;
    uint32_t colours[256];
    for (uint32_t i = 0; i < 256; ++i)
        colours[i] = 0xFF000000u | (255 - i) << 16 | i << 8 | (i * 3 % 256);
    const std::vector<std::string> lines = {"Esc leaves", "press the key for Move left"};
    std::vector<uint32_t> out(64000);
    platform::ComposeWindowText(picture.data(), colours, lines, out.data());
    EXPECT_EQ(picture, before) << "the game's own screen is left as it is";

    platform::WindowTextPlace place = platform::PlaceWindowText(lines);
    // Two lines of 8 rows, 2 apart, centred; the band 5 rows larger on each side.
    EXPECT_EQ(place.textTop, (200 - 18) / 2);
    EXPECT_EQ(place.bandTop, place.textTop - 5);
    EXPECT_EQ(place.bandBottom, place.textTop + 17 + 5);
    int ink = 0;
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 320; ++x) {
            uint32_t colour = colours[picture[y * 320 + x]];
            bool band = y >= place.bandTop && y <= place.bandBottom;
            bool letter = platform::InWindowText(lines, x, y);
            ink += letter;
            if (letter) {
                ASSERT_TRUE(band) << x << "," << y;
            }
            uint32_t expected = letter ? 0xFFFFFFFFu
                                : band ? platform::DimmedColour(colour)
                                       : colour;
            ASSERT_EQ(out[y * 320 + x], expected) << x << "," << y;
        }
    EXPECT_GT(ink, 200);
    // "E" of the first line, centred: its top row is five pixels of ink.
    int32_t left = (320 - 10 * 6 + 1) / 2;
    for (int32_t x = left; x < left + 5; ++x)
        EXPECT_TRUE(platform::InWindowText(lines, x, place.textTop)) << x;
    EXPECT_FALSE(platform::InWindowText(lines, left - 1, place.textTop));
}

} // namespace
