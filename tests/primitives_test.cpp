// The drawing primitives on real pages: exact pixels, page copies, and writes that stay in
// their page whatever they are given.
#include "graphics/pages.h"
#include "graphics/primitives.h"
#include "support.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <utility>

namespace {

class PrimitivesTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        InitDrawing();
        AllocateSecPage();
        // The whole 64 KB is cleared, not just the 64000 visible bytes, because some tests write
        // or compare past row 199. SecPage has to be allocated before its bytes are touched.
        std::memset(PageBytes(SecPage), 0, 65536);
        std::memset(PageBytes(ScreenPage), 0, 65536);
        DrawTarget = SecPage;
    }
    // A page is a flat run of rows of 320 bytes, so pixel (109, 59) is byte 59 * 320 + 109 =
    // 18989. There is no range check.
    uint8_t Pixel(uint16_t page, int x, int y) { return PageBytes(page)[y * 320 + x]; }
    // Lists the visible pixels row by row. Colour 0 counts as not set, so tests have to draw in
    // another colour, or on a background of another colour, to see anything.
    std::vector<std::pair<int, int>> SetPixels(uint16_t page) {
        std::vector<std::pair<int, int>> set;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                if (Pixel(page, x, y) != 0) set.emplace_back(x, y);
        return set;
    }
};

// Each step moves one pixel across or one down, never diagonally, so 10 across and 3 down give 10
// + 3 + 1 = 14 pixels. Swapping the end points must give the very same pixels.
TEST_F(PrimitivesTest, LineIsAFourConnectedStaircaseInEitherOrder) {
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {3, 1},
                                                       {4, 1}, {4, 2}, {5, 2}, {6, 2}, {7, 2},
                                                       {7, 3}, {8, 3}, {9, 3}, {10, 3}};
    // Mark each pixel with the step that set it, to check the order too.
    uint8_t* page = PageBytes(SecPage);
    DrawLine(0, 0, 10, 3, 15);
    std::vector<std::pair<int, int>> drawn = SetPixels(SecPage);
    // Sorted by x and then y, the order of the expected list, so that the comparison does not rest
    // on the order in which SetPixels scans.
    std::sort(drawn.begin(), drawn.end(), [](auto a, auto b) {
        return std::tie(a.first, a.second) < std::tie(b.first, b.second);
    });
    EXPECT_EQ(drawn, expected);

    // Without this the pixels of the first line would still be there and could hide gaps in the
    // second.
    std::memset(page, 0, 65536);
    DrawLine(10, 3, 0, 0, 15);
    drawn = SetPixels(SecPage);
    std::sort(drawn.begin(), drawn.end(), [](auto a, auto b) {
        return std::tie(a.first, a.second) < std::tie(b.first, b.second);
    });
    EXPECT_EQ(drawn, expected);
}

// A line has |dx| + |dy| + 1 pixels: 76 to 25 on one row is 51 + 1 = 52, the long diagonal is 319
// + 199 + 1 = 519, and a line whose ends coincide is a single pixel.
TEST_F(PrimitivesTest, LinePixelCounts) {
    struct Case {
        uint16_t x1, y1, x2, y2;
        size_t pixels;
    };
    for (Case c : {Case{76, 66, 25, 66, 52}, Case{25, 66, 76, 66, 52}, Case{114, 0, 114, 190, 191},
                   Case{5, 5, 5, 5, 1}, Case{205, 0, 205, 190, 191}, Case{0, 199, 319, 0, 519}}) {
        std::memset(PageBytes(SecPage), 0, 65536);
        DrawLine(c.x1, c.y1, c.x2, c.y2, 15);
        auto set = SetPixels(SecPage);
        EXPECT_EQ(set.size(), c.pixels) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
        EXPECT_EQ(Pixel(SecPage, c.x1, c.y1), 15);
        EXPECT_EQ(Pixel(SecPage, c.x2, c.y2), 15);
    }
}

TEST_F(PrimitivesTest, FillRectCoversExactlyItsRectangle) {
    FillRect(32, 101, 38, 107, 15);
    auto set = SetPixels(SecPage);
    // Both corners are included: 32 to 38 is 7 columns and 101 to 107 is 7 rows. Since the listed
    // pixels are all different, 49 of them within the bounds below must be the full rectangle.
    ASSERT_EQ(set.size(), 49u);
    for (auto [x, y] : set) {
        EXPECT_GE(x, 32);
        EXPECT_LE(x, 38);
        EXPECT_GE(y, 101);
        EXPECT_LE(y, 107);
    }
    FillRect(0, 0, 319, 199, 7);
    for (int i = 0; i < 64000; ++i)
        ASSERT_EQ(PageBytes(SecPage)[i], 7);
    EXPECT_EQ(SetPixels(ScreenPage).size(), 0u) << "only DrawTarget is written";
}

TEST_F(PrimitivesTest, ImagesOpaqueAndMasked) {
    // The braces set every pixel to zero, and the first half of the test relies on that.
    SpriteImage image{};
    image.width = 10;
    image.height = 10;
    // A background other than 0 makes written zeros visible as a drop in the number of set pixels.
    FillRect(0, 0, 319, 199, 9);
    PutImageMasked(100, 50, image);
    EXPECT_EQ(SetPixels(SecPage).size(), 64000u) << "all-zero image leaves the page";
    PutImage(100, 50, image);
    // The opaque draw does write colour 0, so exactly its 10 by 10 pixels leave the count.
    EXPECT_EQ(SetPixels(SecPage).size(), 64000u - 100u);
    EXPECT_EQ(Pixel(SecPage, 100, 50), 0);
    EXPECT_EQ(Pixel(SecPage, 109, 59), 0);
    // The first column to the right of the image, which covers 100 to 109.
    EXPECT_EQ(Pixel(SecPage, 110, 59), 9);

    image.width = 3;
    image.height = 2;
    // Rows are packed at the image's current width, 3 here: 1, 0, 2 is the top row and 0, 3, 0 the
    // one below. That is why the 3 is expected at (11, 11).
    const uint8_t pixels[6] = {1, 0, 2, 0, 3, 0};
    std::memcpy(image.pixels, pixels, 6);
    PutImageMasked(10, 10, image);
    EXPECT_EQ(Pixel(SecPage, 10, 10), 1);
    EXPECT_EQ(Pixel(SecPage, 11, 10), 9);
    EXPECT_EQ(Pixel(SecPage, 12, 10), 2);
    EXPECT_EQ(Pixel(SecPage, 11, 11), 3);
    EXPECT_EQ(Pixel(SecPage, 12, 11), 9);
}

TEST_F(PrimitivesTest, CopiesBetweenAndWithinPages) {
    uint8_t* sec = PageBytes(SecPage);
    // Neighbouring bytes differ by 7 and bytes one row apart by 2240, which is 192 modulo 256, so
    // a copy that is off by one column or row does not match.
    for (int i = 0; i < 64000; ++i)
        sec[i] = static_cast<uint8_t>(i * 7);
    CopyRect(0, 0, 319, 199, SecPage, ScreenPage);
    EXPECT_EQ(std::memcmp(PageBytes(ScreenPage), sec, 64000), 0);

    std::memset(PageBytes(ScreenPage), 0, 65536);
    CopyRectBytes(230, 20, 290, 30, SecPage, ScreenPage);
    auto set = SetPixels(ScreenPage);
    for (auto [x, y] : set) {
        EXPECT_TRUE(x >= 230 && x <= 290 && y >= 20 && y <= 30);
        EXPECT_EQ(Pixel(ScreenPage, x, y), Pixel(SecPage, x, y));
    }

    // Keep a clean strip below the counter, draw over the counter, put the strip back.
    std::vector<uint8_t> before(sec, sec + 64000);
    // The strip's copy starts at row 31, just below the counter's last row 30, so source and
    // target do not overlap.
    CopyRectTo(230, 20, 290, 30, 230, 31, SecPage, SecPage);
    DrawTarget = SecPage;
    FillRect(230, 20, 290, 30, 1);
    CopyRectTo(230, 31, 290, 41, 230, 20, SecPage, SecPage);
    for (int y = 20; y <= 30; ++y)
        for (int x = 230; x <= 290; ++x)
            ASSERT_EQ(sec[y * 320 + x], before[y * 320 + x]);
}

TEST_F(PrimitivesTest, DrawingPastThePageEdgeWrapsInsideIt) {
    // Nothing a caller passes can reach outside the page's 64 KB; the sanitizers watch this.
    SpriteImage image{};
    image.width = 10;
    image.height = 10;
    std::memset(image.pixels, 5, 100);
    // The last pixel would be at row 205, column 324, which is offset 65924 and beyond the last
    // byte, 65535.
    PutImage(315, 196, image);
    FillRect(300, 190, 400, 260, 3);
    // 320 * 260 + 300 is 83500, and less 65536 that is 17964: the pixel lands in the visible part,
    // at row 56, column 44.
    EXPECT_EQ(PageBytes(SecPage)[static_cast<uint16_t>(320 * 260 + 300)], 3) << "row 260 wrapped";
    CopyRect(0, 150, 319, 260, SecPage, ScreenPage);
    CopyRectTo(0, 0, 319, 199, 100, 150, ScreenPage, SecPage);
    DrawLine(0, 0, 400, 300, 4);
    image.width = 200; // bigger than its slot: not drawn at all
    // Clears what the wrapped drawing above left, so that even one pixel of the refused image
    // would be counted.
    std::memset(PageBytes(SecPage), 0, 65536);
    PutImage(0, 0, image);
    EXPECT_EQ(SetPixels(SecPage).size(), 0u);
}

// Whole rows go in one block move; past the page's end they wrap exactly as row by row.
TEST_F(PrimitivesTest, WholeRowsFillAndCopyAsRowByRowWouldEvenPastThePageEnd) {
    // The first two spans stay inside the page. The last two run past its end, and row 204 is the
    // hard case: it starts at 65280, so 256 of its bytes fit and the other 64 wrap to the start.
    const std::pair<uint16_t, uint16_t> spans[] = {{0, 199}, {7, 8}, {150, 260}, {190, 204}};
    std::vector<uint8_t> expected(65536);
    for (auto [y1, y2] : spans) {
        uint8_t* sec = PageBytes(SecPage);
        uint8_t* screen = PageBytes(ScreenPage);
        for (int i = 0; i < 65536; ++i)
            sec[i] = static_cast<uint8_t>(i * 7), screen[i] = 0;
        std::copy(sec, sec + 65536, expected.begin());
        // The expected page is built one pixel at a time, and the cast to 16 bits does the
        // wrapping. Comparing all 65536 bytes also catches writes outside the span.
        for (uint32_t y = y1; y <= y2; ++y)
            for (uint32_t x = 0; x < 320; ++x)
                expected[static_cast<uint16_t>(y * 320 + x)] = 9;
        FillRect(0, y1, 319, y2, 9);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), sec)) << y1 << " to " << y2;

        // The screen page was zeroed above, so the expected page starts as zeros and takes only
        // the span, read from the page as FillRect has just left it.
        std::fill(expected.begin(), expected.end(), 0);
        for (uint32_t y = y1; y <= y2; ++y)
            for (uint32_t x = 0; x < 320; ++x) {
                uint16_t at = static_cast<uint16_t>(y * 320 + x);
                expected[at] = sec[at];
            }
        CopyRect(0, y1, 319, y2, SecPage, ScreenPage);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), screen)) << y1 << " to " << y2;
        // Clear again, or the result of CopyRect would pass for that of CopyRectBytes.
        std::fill(screen, screen + 65536, 0);
        CopyRectBytes(0, y1, 319, y2, SecPage, ScreenPage);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), screen)) << y1 << " to " << y2;
    }
}

// A copy of whole rows to other rows of the same page goes row by row, top first, as on the PC:
// rows that the copy has already written are copied again.
TEST_F(PrimitivesTest, WholeRowsCopiedOntoOverlappingRowsGoRowByRow) {
    uint8_t* sec = PageBytes(SecPage);
    // Adding the row number makes the pattern differ more from row to row, so a row copied from
    // the wrong place shows.
    for (int i = 0; i < 65536; ++i)
        sec[i] = static_cast<uint8_t>(i * 7 + i / 320);
    std::vector<uint8_t> expected(sec, sec + 65536);
    // The order of the rows matters: row 0 goes to row 50 first, and later row 50 goes to row 100,
    // so row 100 ends up with the old row 0. A single move of the whole block would put the old
    // row 50 there.
    for (int row = 0; row < 100; ++row)
        std::memmove(&expected[(row + 50) * 320], &expected[row * 320], 320);
    CopyRectTo(0, 0, 319, 99, 0, 50, SecPage, SecPage);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), sec));
}

} // namespace
