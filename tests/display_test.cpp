// The display arithmetic of the windowed backends: the 4:3 viewport, the window and prescale
// sizes and the DAC's colours at 8 bits.
#include "platform/host/display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

using platform::DisplayRect;

// The 6-bit to 8-bit table is checked without fractions by multiplying through by 63. For c = 32
// the exact value is 129.5, the table gives 130, and 130 * 63 - 32 * 255 = 30 lies within the
// limit of 32.
TEST(Display, SixBitComponentsSpanTheFullByte) {
    EXPECT_EQ(platform::SixBitToEightBit[0], 0);
    EXPECT_EQ(platform::SixBitToEightBit[63], 255);
    for (int c = 0; c < 64; ++c) {
        // The nearest 8-bit value: within half a step of c * 255 / 63.
        EXPECT_LE(std::abs(platform::SixBitToEightBit[c] * 63 - c * 255), 63 / 2 + 1) << c;
        // Strictly rising values mean that no two DAC levels fall on the same 8-bit value.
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
    // The shorter fit decides: 1280 x 1024 has room for 1280 * 3 / 4 = 960 rows, and the 64 left
    // over put y at 32. Fractions are dropped, so 641 x 480 keeps x at 0 with the odd column on
    // the right, and 1000 x 1 gives a view 1 wide at (1000 - 1) / 2 = 499. An empty window gives
    // an empty view.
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

TEST(Display, SharpScalingTakesWholeFactorsThatKeepThePixelsTall) {
    struct Case {
        int32_t width, height;
        DisplayRect view;
    };
    // The factor down is never smaller than the factor across in the whole-factor cases. At 1920 x
    // 1080, 5 rows per pixel fit (1000) but 6 do not (1200), and the width goes with 4 (1280)
    // although 6 would fit; the remainder is halved into x = 320 and y = 40. At 300 x 225 not even
    // 320 columns fit.
    const Case cases[] = {
        {1600, 1200, {0, 0, 1600, 1200}},    // 5 across, 6 down: exactly 4:3
        {1920, 1080, {320, 40, 1280, 1000}}, // 4 across, 5 down
        {1000, 850, {20, 25, 960, 800}},     // 3 across, 4 down
        {700, 400, {30, 0, 640, 400}},       // 2 across, 2 down
        {330, 210, {5, 5, 320, 200}},
        {300, 225, {0, 0, 300, 225}}, // too small for whole factors: the smooth 4:3 viewport
    };
    for (const Case& c : cases) {
        DisplayRect view = platform::SharpViewport(c.width, c.height);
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
    // Fitting exactly is not enough for a larger scale: on 1280 x 1024, scale 4 would be 1280 x
    // 960, yet 3 is expected. The scale never drops below 1, even where 320 x 240 does not fit, as
    // on 100 x 100.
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
    // Factors round up so that the prescaled picture is at least as large as the view: 1440 / 320
    // = 4.5 gives 5 and 1080 / 200 = 5.4 gives 6. A maximum of 0 sets no limit. A limit of 1024
    // cuts them to 1024 / 320 = 3 and 1024 / 200 = 5, and the last case shows that 1 is the floor
    // even when the limit is smaller than the picture.
    const Case cases[] = {
        {960, 720, 0, 0, 3, 4}, // 720 rows from 800: the smooth scale only shrinks
        {1440, 1080, 0, 0, 5, 6},       {320, 240, 0, 0, 1, 2}, {100, 75, 0, 0, 1, 1},
        {1440, 1080, 1024, 1024, 3, 5}, // the renderer's largest texture
        {4000, 3000, 200, 100, 1, 1},
    };
    for (const Case& c : cases) {
        // Both start at 0, which no case expects, so a factor left unset by the call fails the
        // test.
        int32_t factorX = 0, factorY = 0;
        platform::PrescaleFactors(c.width, c.height, c.maxWidth, c.maxHeight, factorX, factorY);
        EXPECT_EQ(factorX, c.factorX) << c.width << "x" << c.height;
        EXPECT_EQ(factorY, c.factorY) << c.width << "x" << c.height;
    }
}

TEST(Display, TheColourTableAppliesTheDac) {
    uint8_t dac[256 * 3] = {};
    dac[0] = 63, dac[1] = 0, dac[2] = 32;
    // The top two bits are dropped before scaling: 0xFF becomes 63 and then 0xFF, 0x41 becomes 1
    // and then 4, and 21 becomes 85, which is 0x55. The result is 0xFFFF0455, with red above green
    // above blue and an opaque top byte.
    dac[255 * 3] = 0xFF, dac[255 * 3 + 1] = 0x41, dac[255 * 3 + 2] = 21; // only six bits count
    uint32_t colours[256];
    platform::BuildColourTable(dac, colours);
    EXPECT_EQ(colours[0], 0xFFFF0082u);
    EXPECT_EQ(colours[1], 0xFF000000u);
    EXPECT_EQ(colours[255], 0xFFFF0455u);
}

} // namespace

namespace {

TEST(Display, TheChangedAreaHoldsEveryDifferingPixel) {
    struct Case {
        std::vector<std::pair<int, int>> changed;
        DisplayRect area;
    };
    // The area is the bounding box with both ends included: columns 10 to 200 make 200 - 10 + 1 =
    // 191. The fifth case takes its left edge from one pixel and its top edge from the other, so
    // using the first differing pixel as the corner would fail.
    const Case cases[] = {
        {{}, {0, 0, 0, 0}},
        {{{0, 0}}, {0, 0, 1, 1}},
        {{{319, 199}}, {319, 199, 1, 1}},
        {{{10, 3}, {200, 150}}, {10, 3, 191, 148}},
        {{{200, 3}, {10, 150}}, {10, 3, 191, 148}},
        {{{0, 100}, {319, 100}}, {0, 100, 320, 1}},
    };
    static uint8_t before[64000], after[64000];
    for (const Case& c : cases) {
        // Both pictures are refilled for each case because the arrays are static and still hold
        // the previous case's changes.
        for (int i = 0; i < 64000; ++i)
            before[i] = after[i] = static_cast<uint8_t>(i * 7);
        // Flipping one bit makes the pixel differ whatever value it had.
        for (auto [x, y] : c.changed)
            after[y * 320 + x] ^= 0x80;
        DisplayRect area = platform::ChangedArea(before, after);
        EXPECT_EQ(area.width, c.area.width) << c.changed.size();
        // With nothing changed only the zero width counts; the other fields are not compared.
        if (c.area.width == 0) continue;
        EXPECT_EQ(area.x, c.area.x);
        EXPECT_EQ(area.y, c.area.y);
        EXPECT_EQ(area.height, c.area.height);
    }
}

// Enlarged or shrunk, every output pixel of the viewport shows the picture pixel it samples, a
// changed part redraws exactly the output pixels that sample it, and nothing else is touched.
TEST(Display, TheScaledPictureSamplesTheNearestPixelInTheChangedAreaOnly) {
    static uint8_t picture[64000];
    // The period of 251 does not divide the row length of 320, so pixels one column or one row
    // apart have different values and a sample that is off by one shows up.
    for (int i = 0; i < 64000; ++i)
        picture[i] = static_cast<uint8_t>(i % 251);
    uint32_t colours[256];
    for (uint32_t i = 0; i < 256; ++i)
        colours[i] = 0xFF000000u | i * 0x010203u;
    // The views cover an enlargement, an uneven scale away from the corner, 1 across by 1.2 down,
    // and a shrink. In the 100 x 75 view the last column sampled is 99 * 320 / 100 = 316, so the
    // part at 319,199 has no output pixel and nothing may be drawn.
    const DisplayRect views[] = {
        {0, 0, 1280, 960}, {12, 5, 1000, 750}, {0, 20, 320, 240}, {3, 0, 100, 75}};
    const DisplayRect parts[] = {
        {0, 0, 320, 200}, {0, 0, 1, 1}, {319, 199, 1, 1}, {115, 30, 40, 20}, {33, 101, 7, 99}};
    constexpr int32_t OutWidth = 1300, OutHeight = 980;
    std::vector<uint32_t> out(OutWidth * OutHeight);
    for (const DisplayRect& view : views)
        for (const DisplayRect& part : parts) {
            // Zero marks an untouched pixel; the palette's opaque top byte keeps a drawn pixel
            // from being zero.
            std::fill(out.begin(), out.end(), 0u);
            DisplayRect area = platform::ScaledArea(view, part);
            platform::DrawScaled(picture, colours, view, area,
                                 reinterpret_cast<uint8_t*>(out.data()), OutWidth * 4);
            int wrong = 0;
            for (int32_t oy = 0; oy < OutHeight; ++oy)
                for (int32_t ox = 0; ox < OutWidth; ++ox) {
                    // The bounds are tested before dividing, since integer division would turn a
                    // small negative offset into column or row 0.
                    int32_t vx = ox - view.x, vy = oy - view.y;
                    bool inView = vx >= 0 && vy >= 0 && vx < view.width && vy < view.height;
                    int32_t sx = inView ? vx * 320 / view.width : -1;
                    int32_t sy = inView ? vy * 200 / view.height : -1;
                    bool inPart = inView && sx >= part.x && sx < part.x + part.width &&
                                  sy >= part.y && sy < part.y + part.height;
                    uint32_t expected = inPart ? colours[picture[sy * 320 + sx]] : 0u;
                    wrong += out[oy * OutWidth + ox] != expected;
                }
            EXPECT_EQ(wrong, 0) << "view " << view.width << "x" << view.height << " part " << part.x
                                << "," << part.y << " " << part.width << "x" << part.height;
        }
}

TEST(Display, APausedWindowShowsTheGamesPictureDimmedWithTheWordOverIt) {
    std::vector<uint8_t> picture(64000);
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<uint8_t>(i * 7 % 256);
    // A copy taken before composing lets the test show that the indexed picture is only read.
    const std::vector<uint8_t> before = picture;
    uint32_t colours[256];
    for (uint32_t i = 0; i < 256; ++i)
        colours[i] = 0xFF000000u | (255 - i) << 16 | i << 8 | (i * 3 % 256);
    std::vector<uint32_t> paused(64000);
    platform::ComposePausedPicture(picture.data(), colours, paused.data());
    EXPECT_EQ(picture, before) << "the game's own screen is left as it is";
    int letters = 0;
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 320; ++x) {
            uint32_t colour = colours[picture[y * 320 + x]];
            // Each colour channel is divided by 3 on its own and the top byte stays opaque. Index
            // 30 has red 225, green 30 and blue 90, which become 75, 10 and 30.
            uint32_t dimmed = 0xFF000000u | (colour >> 16 & 0xFF) / 3 << 16 |
                              (colour >> 8 & 0xFF) / 3 << 8 | (colour & 0xFF) / 3;
            bool letter = platform::InPausedWord(x, y);
            letters += letter;
            ASSERT_EQ(paused[y * 320 + x], letter ? 0xFFFFFFFFu : dimmed) << x << "," << y;
            bool inWord = x >= platform::PausedWordX && y >= platform::PausedWordY &&
                          x < platform::PausedWordX + platform::PausedWordWidth &&
                          y < platform::PausedWordY + platform::PausedWordHeight;
            if (letter) {
                ASSERT_TRUE(inWord) << x << "," << y;
            }
        }
    // P, a, u, s, e, d: 15 + 14 + 12 + 13 + 14 + 16 cells of 3 x 3 pixels, in the middle.
    EXPECT_EQ(letters, 84 * 9);
    // The word's box has an odd width and height, so the margins cannot be equal: the right and
    // bottom ones are one pixel larger.
    EXPECT_EQ(platform::PausedWordX * 2 + platform::PausedWordWidth, 320 - 1);
    EXPECT_EQ(platform::PausedWordY * 2 + platform::PausedWordHeight, 200 - 1);

    // Enlarged into a window as the palette indices are.
    const DisplayRect view{10, 0, 640, 480};
    // The buffer has 10 columns on either side of the 640-wide view. They stay 0 in the expected
    // picture, so comparing whole buffers also catches drawing outside the view.
    std::vector<uint32_t> out(660 * 480), expected(660 * 480);
    platform::DrawScaledPixels(paused.data(), view, view, reinterpret_cast<uint8_t*>(out.data()),
                               660 * 4);
    // The row is divided down before it is multiplied by 320, so the order matters: y = 5 gives 5
    // * 200 / 480 = 2 and then offset 640.
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x)
            expected[y * 660 + x + 10] = paused[y * 200 / 480 * 320 + x * 320 / 640];
    EXPECT_EQ(out, expected);
}

} // namespace
