// Picture files: row by row into DrawTarget at a position, nothing outside the rectangle,
// short and oversized files.
#include "asset_bytes.h"
#include "graphics/picture.h"

#include <cstring>

namespace {

// Each test writes a generated picture file, runs LoadPicture and reads the page back pixel by
// pixel. ChangedOutside guards the rest of SecPage, while StopReport turns a load that ends the
// program into text that can be compared. The pixel values count upwards through the file, so a
// shifted or skipped row shows up as a wrong number.
class PictureTest : public SecPageTest {
  protected:
    // Pixels of SecPage outside the rectangle that are not the background.
    static int ChangedOutside(int x, int y, int width, int height) {
        int changed = 0;
        for (int py = 0; py < 200; ++py)
            for (int px = 0; px < 320; ++px) {
                // The bounds are half-open, so a width and height of 0 contain no pixel and the
                // count covers the whole page.
                bool inside = px >= x && px < x + width && py >= y && py < y + height;
                if (!inside && Pixel(px, py) != Background) ++changed;
            }
        return changed;
    }
};

TEST_F(PictureTest, FullScreenPictureReplacesEveryPixel) {
    WriteFileBytes("hint1.vpc", SizedPixels(320, 200, 0));
    DrawTarget = SecPage;
    LoadPicture(0, 0, "hint1.vpc");
    // Values wrap at 256: pixel 256 holds 0 again, hence the cast.
    for (int i = 0; i < 64000; ++i)
        ASSERT_EQ(PageBytes(SecPage)[i], static_cast<uint8_t>(i));
    EXPECT_EQ(DrawTarget, SecPage);
}

TEST_F(PictureTest, SmallerPictureChangesOnlyItsRectangleAndIgnoresExtraBytes) {
    std::vector<uint8_t> file = SizedPixels(7, 3, 1);
    // The real pixels are 1 to 21, so a surplus byte drawn by mistake could not pass for one of
    // them.
    file.insert(file.end(), 50, 0x77);
    WriteFileBytes("small.vpc", file);
    LoadPicture(12, 5, "small.vpc");
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 7; ++column)
            EXPECT_EQ(Pixel(12 + column, 5 + row), 1 + 7 * row + column) << column << "," << row;
    EXPECT_EQ(ChangedOutside(12, 5, 7, 3), 0);

    // The other page is not touched: the picture goes where DrawTarget points.
    std::memset(PageBytes(ScreenPage), 0, 64000);
    DrawTarget = ScreenPage;
    LoadPicture(0, 0, "small.vpc");
    // Row 1, column 1 of a 7-wide picture that starts at 1: 1 + 7 + 1 = 9.
    EXPECT_EQ(PageBytes(ScreenPage)[320 + 1], 9);
    EXPECT_EQ(Pixel(0, 0), Background);
}

TEST_F(PictureTest, HeightZeroReadsNoRows) {
    // A row of 10 bytes would be a short read of this 4-byte file.
    WriteFileBytes("empty.vpc", SizedPixels(10, 0, 0));
    LoadPicture(0, 0, "empty.vpc");
    EXPECT_EQ(ChangedOutside(0, 0, 0, 0), 0);
}

TEST_F(PictureTest, FileEndingInsideARowStopsAfterTheRowsBefore) {
    std::vector<uint8_t> file = SizedPixels(5, 4, 1);
    // 17 bytes: the 4 bytes of sizes, 10 for two full rows, then 3.
    file.resize(4 + 5 * 2 + 3); // two rows and three bytes of the third
    WriteFileBytes("short.vpc", file);
    EXPECT_EQ(StopReport([] { LoadPicture(100, 50, "short.vpc"); }),
              "100 Runtime error 100 at LoadPicture short.vpc");
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 5; ++column)
            EXPECT_EQ(Pixel(100 + column, 50 + row), 1 + 5 * row + column);
    // The rectangle is three rows high, so the test leaves open whether the partial row is drawn.
    EXPECT_EQ(ChangedOutside(100, 50, 5, 3), 0) << "nothing after the third row";
    EXPECT_EQ(Pixel(100, 53), Background);

    // Three bytes end inside the sizes themselves, before any row.
    WriteFileBytes("sizes.vpc", {0x40, 0x01, 0xC8});
    EXPECT_EQ(StopReport([] { LoadPicture(0, 0, "sizes.vpc"); }),
              "100 Runtime error 100 at LoadPicture sizes.vpc");
    EXPECT_EQ(StopReport([] { LoadPicture(0, 0, "klotzo.vpc"); }),
              "002 Runtime error 002 at LoadPicture klotzo.vpc");
}

// Globals, because the captureless lambda given to StopReport cannot reach the loop's c.
uint16_t PlaceX, PlaceY;

TEST_F(PictureTest, PictureBeyondThePageIsInvalidData) {
    struct Case {
        uint16_t x, y, width, height;
        bool fits;
    };
    // 300 + 21 passes the right edge by one and 190 + 11 the bottom. 65535 + 2 would wrap to 1 in
    // 16 bits and seem to fit. 299 + 21 and 189 + 11 end exactly on the edges.
    for (Case c : {Case{0, 0, 321, 1, false}, Case{0, 0, 1, 201, false}, Case{300, 0, 21, 1, false},
                   Case{0, 190, 1, 11, false}, Case{65535, 0, 2, 1, false},
                   Case{299, 189, 21, 11, true}, Case{0, 199, 320, 1, true}}) {
        std::memset(PageBytes(SecPage), Background, 64000);
        platform::headless::ResetFiles();
        WriteFileBytes("big.vpc", SizedPixels(c.width, c.height, 1));
        PlaceX = c.x;
        PlaceY = c.y;
        std::string report = StopReport([] { LoadPicture(PlaceX, PlaceY, "big.vpc"); });
        if (c.fits) {
            EXPECT_EQ(report, "returned ")
                << c.x << "," << c.y << " " << c.width << "x" << c.height;
            // Counting from 1, the last pixel equals the area modulo 256: 21 x 11 gives 231, 320 x
            // 1 gives 64.
            EXPECT_EQ(Pixel(c.x + c.width - 1, c.y + c.height - 1),
                      static_cast<uint8_t>(c.width * c.height));
        } else {
            EXPECT_EQ(report, "013 Runtime error 013 at LoadPicture big.vpc")
                << c.x << "," << c.y << " " << c.width << "x" << c.height;
            // The sizes must be refused before the first row is drawn.
            EXPECT_EQ(ChangedOutside(0, 0, 0, 0), 0) << "nothing drawn";
        }
    }
}

} // namespace
