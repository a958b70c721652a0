// The font file and text drawing: packed glyph records, damaged and short files, the pen's
// advance, the space, skipped characters and the German letters.
#include "asset_bytes.h"
#include "graphics/font.h"
#include "platform/host/cp437.h"

#include <cstring>

namespace {

// Glyph n of the test font: 2 + n % 9 wide, 2 rows, every pixel n but the last column, which
// is transparent like the gap a real glyph carries.
uint16_t TestWidth(uint8_t n) {
    // Widths run from 2 to 10, so neighbouring glyphs differ and a wrong advance shows: glyph 41
    // is 2 + 5 = 7 wide, glyph 75 is 2 + 3 = 5.
    return static_cast<uint16_t>(2 + n % 9);
}

// A record is the width word, the height word and the pixels row by row, with nothing between
// records; glyph 75 takes 4 + 2 * 5 = 14 bytes.
std::vector<uint8_t> TestFont() {
    std::vector<uint8_t> file;
    for (uint8_t n = 1; n <= 75; ++n) {
        uint16_t width = TestWidth(n);
        AppendWord(file, width);
        AppendWord(file, 2);
        for (int row = 0; row < 2; ++row)
            for (uint16_t column = 0; column < width; ++column)
                file.push_back(column + 1 == width ? 0 : n);
    }
    return file;
}

class FontTest : public SecPageTest {
  protected:
    void SetUp() override {
        SecPageTest::SetUp();
        // FontGlyphs is global, so glyphs of an earlier test would otherwise still be there; the
        // check for bytes past a record also relies on these zeros.
        std::memset(FontGlyphs, 0, sizeof FontGlyphs);
    }
    void LoadTestFont() {
        WriteFileBytes("yellow.fnx", TestFont());
        LoadFont("yellow.fnx");
    }
    static std::vector<uint8_t> Row(int y) {
        const uint8_t* page = PageBytes(SecPage) + 320 * y;
        return std::vector<uint8_t>(page, page + 320);
    }
    // The row that glyphs drawn from x leave; glyph 0 stands for a space.
    static std::vector<uint8_t> ExpectedRow(int x, std::initializer_list<uint8_t> glyphs) {
        std::vector<uint8_t> row(320, Background);
        for (uint8_t n : glyphs) {
            // A space draws nothing but moves x by the width of glyph 41, the small l. For {1, 0,
            // 2} from 17, glyph 1 starts at 17, the space at 20 and glyph 2 at 27.
            uint16_t width = TestWidth(n == 0 ? 41 : n);
            // Stops one column early, because the last column is transparent and must leave
            // Background showing.
            for (int column = 0; n != 0 && column + 1 < width; ++column)
                row[x + column] = n;
            x += width;
        }
        return row;
    }
    void ExpectText(const char* text, std::initializer_list<uint8_t> glyphs) {
        // Each text starts on a clean page, so several calls in one test cannot see each other's
        // pixels.
        std::memset(PageBytes(SecPage), Background, 64000);
        DrawText(17, 30, text);
        EXPECT_EQ(Row(30), ExpectedRow(17, glyphs)) << text;
        EXPECT_EQ(Row(31), ExpectedRow(17, glyphs)) << text;
        // The rows just above and below the two glyph rows must stay untouched.
        EXPECT_EQ(Row(29), ExpectedRow(0, {})) << text;
        EXPECT_EQ(Row(32), ExpectedRow(0, {})) << text;
    }
};

TEST_F(FontTest, LoadsSeventyFivePackedRecordsAndIgnoresWhatFollows) {
    std::vector<uint8_t> file = TestFont();
    file.insert(file.end(), {9, 9, 9, 9, 9});
    WriteFileBytes("yellow.fnx", file);
    LoadFont("yellow.fnx");
    for (uint8_t n = 1; n <= 75; ++n) {
        EXPECT_EQ(FontGlyphs[n].width, TestWidth(n));
        EXPECT_EQ(FontGlyphs[n].height, 2);
        EXPECT_EQ(FontGlyphs[n].pixels[0], n);
        EXPECT_EQ(FontGlyphs[n].pixels[2 * TestWidth(n) - 1], 0);
        // The first slot byte past the record is still zero from SetUp; a copy one byte too long
        // would put the next record's width here, or a trailing 9 after glyph 75.
        EXPECT_EQ(FontGlyphs[n].pixels[2 * TestWidth(n)], 0) << "nothing of the next record";
    }
}

TEST_F(FontTest, FontEndingInsideGlyph75Stops) {
    std::vector<uint8_t> file = TestFont();
    // Inside the pixels, right after the size words, inside the width word.
    const size_t pixels = 2 * TestWidth(75);
    // Of the 14 bytes of the last record, the cuts leave 13, 4 and 1.
    for (size_t cut : {size_t{1}, pixels, pixels + 3}) {
        WriteFileBytes("yellow.fnx", std::vector<uint8_t>(file.begin(), file.end() - cut));
        platform::headless::ResetFiles();
        EXPECT_EQ(StopReport([] { LoadFont("yellow.fnx"); }),
                  "100 Runtime error 100 at LoadFont yellow.fnx")
            << cut;
        // The records before the short one are already in their slots when the loader stops.
        EXPECT_EQ(FontGlyphs[74].width, TestWidth(74));
    }
    // A file that is not there is told apart from a short one by its error number.
    EXPECT_EQ(StopReport([] { LoadFont("other.fnx"); }),
              "002 Runtime error 002 at LoadFont other.fnx");
}

TEST_F(FontTest, GlyphRecordsThatDoNotFitTheirSlotAreInvalidData) {
    struct Case {
        uint16_t width, height;
        bool fits;
    };
    // A slot holds 100 pixels: 11 x 10 is just too many, while 100 x 1 and 1 x 100 fill it
    // exactly. 256 x 256 is 65536, which a 16-bit product would turn into 0.
    for (Case c : {Case{0, 9, false}, Case{7, 0, false}, Case{11, 10, false}, Case{256, 256, false},
                   Case{100, 1, true}, Case{1, 100, true}}) {
        // The first glyph, the one that sets the width of a space, and the last.
        for (uint8_t n : {1, 41, 75}) {
            std::vector<uint8_t> file;
            for (uint8_t m = 1; m <= 75; ++m) {
                std::vector<uint8_t> glyph =
                    m == n ? SizedPixels(c.width, c.height, 1) : SizedPixels(7, 9, m);
                file.insert(file.end(), glyph.begin(), glyph.end());
            }
            WriteFileBytes("yellow.fnx", file);
            platform::headless::ResetFiles();
            EXPECT_EQ(StopReport([] { LoadFont("yellow.fnx"); }),
                      c.fits ? "returned " : "013 Runtime error 013 at LoadFont yellow.fnx")
                << c.width << "x" << c.height << " in glyph " << int{n};
        }
    }
}

TEST_F(FontTest, GlyphsFollowEachOtherWithoutGaps) {
    LoadTestFont();
    ExpectText("Score:", {19, 32, 44, 47, 34, 73});
    ExpectText("", {});
    ExpectText("0123456789", {60, 61, 62, 63, 64, 65, 66, 67, 68, 69});
    ExpectText("!?.:-,", {70, 71, 72, 73, 74, 75});
}

TEST_F(FontTest, SpaceAdvancesByTheSmallLAndOthersTakeNoRoom) {
    LoadTestFont();
    ExpectText("A B", {1, 0, 2});
    ExpectText("   ", {0, 0, 0});
    // Two spaces advance by 14, so the l starts at 17 + 3 + 14 = 34.
    ExpectText("A  l", {1, 0, 0, 41});
    ExpectText("A/B", {1, 2});
    ExpectText("(#A)\t/*B@", {1, 2});
}

TEST_F(FontTest, EveryCharacterDrawsItsOwnGlyph) {
    LoadTestFont();
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÜabcdefghijklmnopqrstuvwxyzäöüß"
                            "0123456789!?.:-,";
    uint8_t expected[256] = {};
    uint8_t bytes[75];
    // Each German letter is two bytes in UTF-8 and one in code page 437, so 75 bytes must come
    // out; with fewer, the loop below would read unset ones.
    ASSERT_EQ(platform::Utf8ToCp437(alphabet, sizeof alphabet - 1, bytes, sizeof bytes), 75u);
    for (uint8_t n = 1; n <= 75; ++n)
        expected[bytes[n - 1]] = n;
    // Ä, ä and ß are pinned to their fixed codes, so an error in the conversion cannot hide in
    // both the table and the text.
    EXPECT_EQ(expected[0x8E], 27);
    EXPECT_EQ(expected[0x84], 56);
    EXPECT_EQ(expected[0xE1], 59);
    for (int c = 1; c < 256; ++c) {
        if (c == ' ') continue;
        std::memset(PageBytes(SecPage), Background, 320);
        uint8_t text[1] = {static_cast<uint8_t>(c)};
        DrawText(0, 0, text, 1);
        // Pixel (0, 0) is enough: each glyph is at least 2 wide, so its first column is never the
        // transparent one. A character outside the font leaves Background.
        EXPECT_EQ(PageBytes(SecPage)[0], expected[c] ? expected[c] : Background) << c;
    }
}

} // namespace
