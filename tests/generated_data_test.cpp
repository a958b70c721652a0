// The data files the build generates into build/data: their sizes, every record within its
// limits, the colours the game relies on, calm dark places where the game writes, and the
// game's own loaders taking them whole.
#include "asset_bytes.h"
#include "font_art.h"
#include "graphics/font.h"
#include "graphics/palette_tiles.h"
#include "graphics/picture.h"
#include "platform/host/cp437.h"
#include "platform/pc/video.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

namespace {

// The folder comes from a build macro, not from the current folder, because the loader test at the
// end works on copies that it opens by bare name.
const std::string DataFolder = std::string(QUIBBO_BINARY_DIR) + "/data/";

// Records a failure and still returns the empty vector, since a fatal ASSERT cannot be used in a
// function that returns a value. A test must therefore assert the size it needs before it indexes
// the bytes.
std::vector<uint8_t> Data(const char* name) {
    std::vector<uint8_t> bytes = ReadFileBytes(DataFolder + name);
    EXPECT_FALSE(bytes.empty()) << DataFolder << name << " is missing; the build writes it";
    return bytes;
}

// The brightness of a palette entry, 0 to 63.
double Luminance(const std::vector<uint8_t>& palette, uint8_t index) {
    // The weights add up to 1, so white (63, 63, 63) gives 63 and entry 4 (42, 0, 0) gives 12.6.
    // The index is promoted to int before the multiplication, so entry 255 reaches byte 765
    // without wrapping.
    return 0.30 * palette[index * 3] + 0.59 * palette[index * 3 + 1] +
           0.11 * palette[index * 3 + 2];
}

// All values are in the palette's own units, 0 to 63 for a component, and the thresholds in the
// tests are in the same units.
struct Stats {
    double meanRed = 0, meanGreen = 0, meanBlue = 0, meanLuminance = 0, maxLuminance = 0;
    double spread = 0; // standard deviation of the luminance
};

// Works in two passes, because the spread needs the finished mean. The pixels must not be empty:
// dividing by a count of zero would turn the means into NaN.
Stats Measure(const std::vector<uint8_t>& palette, const std::vector<uint8_t>& pixels) {
    Stats s;
    for (uint8_t p : pixels) {
        s.meanRed += palette[p * 3];
        s.meanGreen += palette[p * 3 + 1];
        s.meanBlue += palette[p * 3 + 2];
        s.meanLuminance += Luminance(palette, p);
        s.maxLuminance = std::max(s.maxLuminance, Luminance(palette, p));
    }
    double n = static_cast<double>(pixels.size());
    s.meanRed /= n;
    s.meanGreen /= n;
    s.meanBlue /= n;
    s.meanLuminance /= n;
    for (uint8_t p : pixels)
        s.spread += std::pow(Luminance(palette, p) - s.meanLuminance, 2);
    // Divides by n and not n - 1, as the pixels are the whole population. Two pixels of luminance
    // 10 and 14 have mean 12, squares adding up to 8, and so a spread of 2.
    s.spread = std::sqrt(s.spread / n);
    return s;
}

// A record is 104 bytes: a width word, a height word and 100 pixels. Tile 1 starts at byte 104,
// after record 0. Nothing is checked here, so callers assert the file's size first.
std::vector<uint8_t> TilePixels(const std::vector<uint8_t>& file, int tile) {
    const uint8_t* record = file.data() + 104 * tile;
    return std::vector<uint8_t>(
        record + 4, record + 4 + WordAt(file, 104 * tile) * WordAt(file, 104 * tile + 2));
}

TEST(GeneratedData, PaletteHoldsThePcColoursAndSixBitComponents) {
    std::vector<uint8_t> palette = Data("klotzo.pal");
    ASSERT_EQ(palette.size(), 768u);
    for (size_t i = 0; i < palette.size(); ++i)
        ASSERT_LE(palette[i], 63) << "entry " << i / 3;
    // The standard sixteen PC colours on the 6-bit scale. Entry 6 breaks the pattern: its green is
    // 21 and not 42, which makes it brown.
    const uint8_t pc[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                               {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                               {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                               {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    // Comparing whole triples makes a failure show all three components of the entry at once.
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ(std::vector<uint8_t>(palette.begin() + 3 * n, palette.begin() + 3 * n + 3),
                  std::vector<uint8_t>(pc[n], pc[n] + 3))
            << "entry " << n;
}

TEST(GeneratedData, TilesAreTenByTenAndTileOneIsColourZero) {
    std::vector<uint8_t> tiles = Data("lev.dat");
    // 2496 is 24 records of 104 bytes: record 0, which this test does not look at, and tiles 1 to
    // 23. It has to be fatal, as the reads below rely on it.
    ASSERT_EQ(tiles.size(), 2496u);
    for (int tile = 1; tile <= 23; ++tile) {
        EXPECT_EQ(WordAt(tiles, 104 * tile), 10) << "tile " << tile;
        EXPECT_EQ(WordAt(tiles, 104 * tile + 2), 10) << "tile " << tile;
    }
    std::vector<uint8_t> empty = TilePixels(tiles, 1);
    EXPECT_EQ(std::count(empty.begin(), empty.end(), 0), 100) << "erasing must leave colour 0";
}

TEST(GeneratedData, BlocksDifferLightUpAndTheClearFadesToBlack) {
    std::vector<uint8_t> palette = Data("klotzo.pal");
    std::vector<uint8_t> tiles = Data("lev.dat");
    ASSERT_EQ(tiles.size(), 2496u);
    ASSERT_EQ(palette.size(), 768u);
    std::vector<Stats> blocks;
    // Tile n lands at blocks[n - 2], so the seven blocks fill indexes 0 to 6.
    for (int tile = 2; tile <= 8; ++tile)
        blocks.push_back(Measure(palette, TilePixels(tiles, tile)));
    // Seven clearly different colours: every pair far apart in their mean colour.
    for (size_t a = 0; a < blocks.size(); ++a)
        for (size_t b = a + 1; b < blocks.size(); ++b) {
            // The straight-line distance between two mean colours. Means of (40, 10, 10) and (30,
            // 16, 10) are about 11.7 apart and would fail the limit of 12.
            double distance = std::hypot(blocks[a].meanRed - blocks[b].meanRed,
                                         blocks[a].meanGreen - blocks[b].meanGreen,
                                         blocks[a].meanBlue - blocks[b].meanBlue);
            EXPECT_GT(distance, 12.0) << "tiles " << a + 2 << " and " << b + 2;
        }
    // Each lit-up tile is its own block, brighter: nearest in colour to it among the seven.
    for (int kind = 1; kind <= 7; ++kind) {
        // A kind k has its block at tile k + 1, its lit-up form at tile k + 8 and its measurements
        // at blocks[k - 1]; for kind 7 these are tile 8, tile 15 and blocks[6].
        Stats lit = Measure(palette, TilePixels(tiles, kind + 8));
        EXPECT_GT(lit.meanLuminance, blocks[kind - 1].meanLuminance + 8) << "tile " << kind + 8;
        // The hue as the direction of the colour once its grey part is taken away.
        auto hue = [](const Stats& s) {
            // Taking away the smallest component and scaling to length 1 makes the hue independent
            // of brightness: (50, 30, 20) and (25, 15, 10) leave (30, 10, 0) and (15, 5, 0), which
            // both become about (0.95, 0.32, 0).
            double grey = std::min({s.meanRed, s.meanGreen, s.meanBlue});
            std::vector<double> v = {s.meanRed - grey, s.meanGreen - grey, s.meanBlue - grey};
            // A pure grey has length 0 and its hue becomes NaN. Comparisons with NaN are false, so
            // a grey lit tile leaves nearest at 0 and fails the check below.
            double length = std::hypot(v[0], v[1], v[2]);
            for (double& c : v)
                c /= length;
            return v;
        };
        int nearest = 0;
        // Larger than any distance between two vectors of length 1, so the first comparable block
        // always replaces it.
        double best = 1e9;
        for (int other = 1; other <= 7; ++other) {
            std::vector<double> a = hue(lit), b = hue(blocks[other - 1]);
            double d = std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
            if (d < best) best = d, nearest = other;
        }
        EXPECT_EQ(nearest, kind) << "tile " << kind + 8 << " should light up tile " << kind + 1;
    }
    // 16 is the flash, brighter than any block; each later stage darker; 23 almost empty.
    double previous = 64;
    // The starting value of 64 lies above the brightest possible mean, 63, so tile 16 passes; from
    // there each tile must be strictly darker than the one before.
    for (int tile = 16; tile <= 23; ++tile) {
        double luminance = Measure(palette, TilePixels(tiles, tile)).meanLuminance;
        EXPECT_LT(luminance, previous) << "tile " << tile;
        previous = luminance;
    }
    EXPECT_GT(Measure(palette, TilePixels(tiles, 16)).meanLuminance, 55);
    // After the loop, previous holds the mean of the last tile measured, 23.
    EXPECT_LT(previous, 2) << "tile 23";
}

TEST(GeneratedData, FontHasSeventyFiveYellowGlyphsSevenWideInkedInEightRows) {
    std::vector<uint8_t> palette = Data("klotzo.pal");
    std::vector<uint8_t> font = Data("yellow.fnx");
    ASSERT_EQ(palette.size(), 768u);
    // The byte offset of the current glyph. Glyphs follow one another without an index, so each
    // position depends on the sizes read before it.
    size_t at = 0;
    std::set<std::string> shapes;
    std::set<uint8_t> colours;
    for (int n = 1; n <= 75; ++n) {
        // Fatal, unlike most checks in the loop: with a header or pixels beyond the end, neither
        // this glyph nor a later one could be read.
        ASSERT_LE(at + 4, font.size()) << "glyph " << n;
        uint16_t width = WordAt(font, at), height = WordAt(font, at + 2);
        EXPECT_EQ(width, 7) << "glyph " << n << ": names and best scores count 7 pixels";
        EXPECT_GE(height, 1) << "glyph " << n;
        EXPECT_LE(height, 9) << "glyph " << n << ": lines of text are 9 pixels apart";
        ASSERT_LE(at + 4 + width * height, font.size()) << "glyph " << n;
        std::vector<uint8_t> pixels(font.begin() + static_cast<long>(at) + 4,
                                    font.begin() + static_cast<long>(at) + 4 + width * height);
        EXPECT_GT(std::count_if(pixels.begin(), pixels.end(), [](uint8_t p) { return p != 0; }), 3)
            << "glyph " << n << " is empty";
        // Name entry erases and restores 8 rows of a cell: ink below them would stay behind.
        for (size_t i = 8u * width; i < pixels.size(); ++i)
            EXPECT_EQ(pixels[i], 0) << "glyph " << n << " inks row " << i / width;
        // The set is keyed by all the pixel bytes, zeros included, and insert reports false when
        // the same bytes are already there.
        EXPECT_TRUE(shapes.insert(std::string(pixels.begin(), pixels.end())).second)
            << "glyph " << n << " repeats another";
        for (uint8_t p : pixels) {
            if (p == 0) continue;
            colours.insert(p);
            // Yellow to orange, and the browns of their shadow: red over green over blue.
            EXPECT_GE(palette[p * 3], palette[p * 3 + 1]) << "glyph " << n;
            // Strict where the check above is not: red may equal green, as in pure yellow, but
            // green equal to blue would let greys and black through.
            EXPECT_GT(palette[p * 3 + 1], palette[p * 3 + 2]) << "glyph " << n;
        }
        // A glyph of 7 by 8 takes 4 + 56 = 60 bytes.
        at += 4 + width * height;
    }
    EXPECT_EQ(at, font.size()) << "nothing after glyph 75";
    EXPECT_GE(colours.size(), 5u) << "shaded, not flat";
}

TEST(GeneratedData, FontSourceFollowsTheGamesAlphabet) {
    const std::vector<art::Glyph>& glyphs = art::FontGlyphs();
    ASSERT_EQ(glyphs.size(), 75u);
    for (size_t n = 0; n < glyphs.size(); ++n) {
        uint8_t byte = 0;
        // The output has room for one byte and the result must be 1, so each label has to convert
        // to exactly one CP437 character.
        ASSERT_EQ(platform::Utf8ToCp437(glyphs[n].label.data(), glyphs[n].label.size(), &byte, 1),
                  1u)
            << glyphs[n].label;
        // Compares position by position, so the order of the source glyphs counts as well as their
        // presence.
        EXPECT_EQ(byte, FontAlphabet[n]) << "glyph " << n + 1 << " is " << glyphs[n].label;
    }
}

// Both corners belong to the area.
struct Area {
    int x1, y1, x2, y2;
    const char* what;
};

// Where the game writes in yellow: dark, calm, far below the darkest letter's brightness.
void ExpectCalmAndDark(const char* picture, std::initializer_list<Area> areas) {
    std::vector<uint8_t> palette = Data("klotzo.pal");
    std::vector<uint8_t> file = Data(picture);
    // 4 bytes of header and 320 x 200 pixels. A fatal check in this helper leaves only the helper,
    // so the test goes on with its next picture.
    ASSERT_EQ(file.size(), 64004u);
    ASSERT_EQ(WordAt(file, 0), 320);
    ASSERT_EQ(WordAt(file, 2), 200);
    for (const Area& area : areas) {
        std::vector<uint8_t> pixels;
        // Inclusive on both ends: x 10 to 52 and y 10 to 28 give 43 x 19 = 817 pixels.
        for (int y = area.y1; y <= area.y2; ++y)
            for (int x = area.x1; x <= area.x2; ++x)
                pixels.push_back(file[4 + 320 * y + x]);
        Stats s = Measure(palette, pixels);
        // The maximum catches a single bright pixel that a mean would hide; the spread below
        // catches texture that stays under that maximum.
        EXPECT_LT(s.maxLuminance, 8) << picture << ": " << area.what;
        EXPECT_LT(s.spread, 1.5) << picture << ": " << area.what;
    }
}

TEST(GeneratedData, PicturesLeaveCalmDarkPlacesForText) {
    // Rows 76 to 165 are 90, ten lines of 9. Columns 32 to 164 are 133, or 19 cells of 7 pixels.
    ExpectCalmAndDark("klotzo.vpc", {{10, 10, 52, 28, "the commands P Play, Q Quit"},
                                     {40, 76, 271, 165, "the ten best-scores lines"},
                                     {32, 100, 164, 108, "the typed name and its cursor"}});
    ExpectCalmAndDark("hint1.vpc", {{230, 10, 290, 101, "the labels and counters"}});
}

// A fixture with a name of its own, because googletest does not let TEST and TEST_F share one
// suite name.
class GeneratedDataLoads : public SecPageTest {};

TEST_F(GeneratedDataLoads, TheGamesLoadersTakeEveryFile) {
    // The loaders are given bare names, so the files must be in the current folder. copy_file
    // throws if a file of that name is already there.
    for (const char* name : {"klotzo.pal", "lev.dat", "yellow.fnx", "hint1.vpc", "klotzo.vpc"})
        std::filesystem::copy_file(DataFolder + name, name);
    EnterGraphicsMode();
    // The title picture is loaded last, over the other one at the same place, and so it is the one
    // the page is compared with below.
    EXPECT_EQ(StopReport([] {
                  LoadPalette();
                  LoadTiles();
                  LoadFont("yellow.fnx");
                  LoadPicture(0, 0, "hint1.vpc");
                  LoadPicture(0, 0, "klotzo.vpc");
              }),
              "returned ");
    std::vector<uint8_t> palette = ReadFileBytes("klotzo.pal");
    EXPECT_EQ(std::memcmp(platform::DacEntries(), palette.data(), 768), 0);
    std::vector<uint8_t> title = ReadFileBytes("klotzo.vpc");
    // Skips the width and height words; the remaining 64000 bytes are the pixels in page order.
    EXPECT_EQ(std::memcmp(PageBytes(SecPage), title.data() + 4, 64000), 0);
    EXPECT_EQ(FontGlyphs[41].width, 7) << "a space advances 7 like every glyph";
}

} // namespace
