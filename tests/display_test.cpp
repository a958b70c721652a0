// The display arithmetic of the windowed backends: the 4:3 viewport, the window and prescale
// sizes and the DAC's colours at 8 bits.
#include "platform/display.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using platform::DisplayRect;

TEST(Display, SixBitComponentsSpanTheFullByte) {
    EXPECT_EQ(platform::SixBitToEightBit[0], 0);
    EXPECT_EQ(platform::SixBitToEightBit[63], 255);
    for (int c = 0; c < 64; ++c) {
        // The nearest 8-bit value: within half a step of c * 255 / 63.
        EXPECT_LE(std::abs(platform::SixBitToEightBit[c] * 63 - c * 255), 63 / 2 + 1) << c;
        if (c > 0) {
            EXPECT_GT(platform::SixBitToEightBit[c], platform::SixBitToEightBit[c - 1]);
        }
    }
}

TEST(Display, TheViewportIsTheLargestCentred4To3Rectangle) {
    struct Case {
        int32_t width, height;
        DisplayRect view;
    };
    const Case cases[] = {
        {960, 720, {0, 0, 960, 720}},     {1920, 1080, {240, 0, 1440, 1080}}, // bars left and right
        {1280, 1024, {0, 32, 1280, 960}}, // bars above and below
        {641, 480, {0, 0, 640, 480}},     {1000, 1, {499, 0, 1, 1}},          {0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        DisplayRect view = platform::AspectViewport(c.width, c.height);
        EXPECT_EQ(view.x, c.view.x) << c.width << "x" << c.height;
        EXPECT_EQ(view.y, c.view.y) << c.width << "x" << c.height;
        EXPECT_EQ(view.width, c.view.width) << c.width << "x" << c.height;
        EXPECT_EQ(view.height, c.view.height) << c.width << "x" << c.height;
    }
}

TEST(Display, TheFirstWindowIsTheLargestMultipleOf320x240ThatFitsComfortably) {
    struct Case {
        int32_t width, height, scale;
    };
    const Case cases[] = {
        {1920, 1040, 3}, {2560, 1400, 5}, {1280, 1024, 3}, {800, 600, 2},
        {3840, 2120, 7}, {320, 240, 1},   {100, 100, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::FirstWindowScale(c.width, c.height), c.scale)
            << c.width << "x" << c.height;
}

TEST(Display, ThePrescaleCoversTheViewportInWholeFactors) {
    struct Case {
        int32_t width, height, maxWidth, maxHeight, factorX, factorY;
    };
    const Case cases[] = {
        {960, 720, 0, 0, 3, 4}, // 720 rows from 800: the smooth scale only shrinks
        {1440, 1080, 0, 0, 5, 6},       {320, 240, 0, 0, 1, 2}, {100, 75, 0, 0, 1, 1},
        {1440, 1080, 1024, 1024, 3, 5}, // the renderer's largest texture
        {4000, 3000, 200, 100, 1, 1},
    };
    for (const Case& c : cases) {
        int32_t factorX = 0, factorY = 0;
        platform::PrescaleFactors(c.width, c.height, c.maxWidth, c.maxHeight, factorX, factorY);
        EXPECT_EQ(factorX, c.factorX) << c.width << "x" << c.height;
        EXPECT_EQ(factorY, c.factorY) << c.width << "x" << c.height;
    }
}

TEST(Display, TheColourTableAppliesTheDac) {
    uint8_t dac[256 * 3] = {};
    dac[0] = 63, dac[1] = 0, dac[2] = 32;
    dac[255 * 3] = 0xFF, dac[255 * 3 + 1] = 0x41, dac[255 * 3 + 2] = 21; // only six bits count
    uint32_t colours[256];
    platform::BuildColourTable(dac, colours);
    EXPECT_EQ(colours[0], 0xFFFF0082u);
    EXPECT_EQ(colours[1], 0xFF000000u);
    EXPECT_EQ(colours[255], 0xFFFF0455u);
}

} // namespace
