// The palette and the tile set: exact file lengths, the ignored record 0, damaged tile records.
#include "asset_bytes.h"
#include "graphics/pages.h"
#include "graphics/palette_tiles.h"
#include "platform/os/os_files.h"
#include "platform/pc/video.h"

#include <cstring>

namespace {

class PaletteTilesTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Cleared so that a tile found later was loaded by the test itself and not left by an
        // earlier one.
        std::memset(TileSet, 0, sizeof TileSet);
        // This also loads the default palette, which the short palette file must leave standing.
        EnterGraphicsMode();
    }
    // Tile k: k wide, 100 / k high, pixels counting up from 10 * k; record 0 full of junk.
    static std::vector<uint8_t> TileFile() {
        std::vector<uint8_t> file(104, 0xFF);
        // Tile 7 is 7 wide and 100 / 7 = 14 high, so it has 98 pixels, counting up from 70.
        for (uint16_t k = 1; k <= 23; ++k) {
            std::vector<uint8_t> record =
                SizedPixels(k, static_cast<uint16_t>(100 / k), static_cast<uint8_t>(10 * k));
            // Four bytes of size and 100 of pixels make a record of 104. The filler marks the
            // pixel bytes that a tile leaves unused.
            record.resize(104, 0xAB);
            file.insert(file.end(), record.begin(), record.end());
        }
        return file;
    }
    // Checks the size and the first and last pixel. The count wraps at 256: tile 23 has 23 * 4 =
    // 92 pixels from 230 on, so its last is 321 - 256 = 65.
    static void ExpectTile(uint16_t k) {
        const SpriteImage& tile = TileSet[k];
        EXPECT_EQ(tile.width, k);
        EXPECT_EQ(tile.height, 100 / k);
        EXPECT_EQ(tile.pixels[0], static_cast<uint8_t>(10 * k)) << "tile " << k;
        EXPECT_EQ(tile.pixels[tile.width * tile.height - 1],
                  static_cast<uint8_t>(10 * k + tile.width * tile.height - 1));
    }
};

TEST_F(PaletteTilesTest, PaletteLoadsItsFirst768BytesIntoTheDac) {
    std::vector<uint8_t> file(768);
    // Values stay below 64, so the six-bit palette registers give them back unchanged.
    for (int i = 0; i < 768; ++i)
        file[i] = static_cast<uint8_t>((i * 37 + i / 3) % 64);
    std::vector<uint8_t> longer = file;
    // Bytes after the 768th must be ignored, so both files have to give the same palette.
    longer.resize(1000, 5);
    for (const std::vector<uint8_t>& bytes : {file, longer}) {
        WriteFileBytes("klotzo.pal", bytes);
        LoadPalette();
        ASSERT_EQ(std::memcmp(platform::DacEntries(), file.data(), 768), 0) << bytes.size();
    }
}

TEST_F(PaletteTilesTest, ShortPaletteStopsBeforeTheDacIsTouched) {
    std::vector<uint8_t> defaults(platform::DacEntries(), platform::DacEntries() + 768);
    // One byte short of the 768 needed.
    WriteFileBytes("klotzo.pal", std::vector<uint8_t>(767, 33));
    EXPECT_EQ(StopReport(LoadPalette), "100 Runtime error 100 at LoadPalette klotzo.pal");
    EXPECT_EQ(std::vector<uint8_t>(platform::DacEntries(), platform::DacEntries() + 768), defaults);
    EXPECT_EQ(platform::GetVideoMode(), platform::GraphicsMode320x200) << "left in graphics";

    // The stopped run's file closes with it, as at DOS's exit; Windows removes no open file.
    platform::os::CloseAllFiles();
    std::remove("klotzo.pal");
    EXPECT_EQ(StopReport(LoadPalette), "002 Runtime error 002 at LoadPalette klotzo.pal");
}

TEST_F(PaletteTilesTest, TilesNeedExactlyTwentyThreeRecordsAfterRecordZero) {
    std::vector<uint8_t> file = TileFile();
    // 24 records of 104 bytes, with record 0 counted in.
    ASSERT_EQ(file.size(), 2496u);
    WriteFileBytes("lev.dat", file);
    LoadTiles();
    for (uint16_t k = 1; k <= 23; ++k)
        ExpectTile(k);
    // Tile 3 has 3 * 33 = 99 pixels, so the byte at index 99 is filler.
    EXPECT_EQ(TileSet[3].pixels[99], 0xAB) << "the slot is copied unchanged";

    std::vector<uint8_t> longer = file;
    longer.resize(3000, 0);
    WriteFileBytes("lev.dat", longer);
    std::memset(TileSet, 0, sizeof TileSet);
    LoadTiles();
    ExpectTile(23);

    // Cuts the last filler byte of tile 23, so the tiles before it load whole and only the last
    // read falls short.
    file.pop_back();
    WriteFileBytes("lev.dat", file);
    std::memset(TileSet, 0, sizeof TileSet);
    EXPECT_EQ(StopReport(LoadTiles), "100 Runtime error 100 at LoadTiles lev.dat");
    ExpectTile(22);
    EXPECT_EQ(TileSet[23].width, 23) << "the short read was tile 23's";
    // The slot was cleared before the load, and a full record would have put 0xAB here.
    EXPECT_EQ(TileSet[23].pixels[99], 0) << "its last byte never came";
}

TEST_F(PaletteTilesTest, TileRecordsThatDoNotFitTheirSlotAreInvalidData) {
    struct Case {
        uint16_t width, height;
        bool fits;
    };
    // Neither side may be 0 and the product may be at most 100: 100 by 1 just fits, 11 by 10 does
    // not. 256 by 256 is 65536, which is 0 in 16 bits and must be refused all the same.
    for (Case c :
         {Case{0, 10, false}, Case{10, 0, false}, Case{11, 10, false}, Case{101, 1, false},
          Case{256, 256, false}, Case{100, 1, true}, Case{1, 100, true}, Case{1, 1, true}}) {
        // The first and the last tile in use, so the check has to cover both ends of the set.
        for (uint16_t k : {1, 23}) {
            std::vector<uint8_t> file = TileFile();
            // The record's sizes are 16-bit, low byte first, width before height; 256 is written
            // as 0, 1.
            file[104 * k] = static_cast<uint8_t>(c.width);
            file[104 * k + 1] = static_cast<uint8_t>(c.width >> 8);
            file[104 * k + 2] = static_cast<uint8_t>(c.height);
            file[104 * k + 3] = static_cast<uint8_t>(c.height >> 8);
            WriteFileBytes("lev.dat", file);
            platform::headless::ResetFiles();
            EXPECT_EQ(StopReport(LoadTiles),
                      c.fits ? "returned " : "013 Runtime error 013 at LoadTiles lev.dat")
                << c.width << "x" << c.height << " in tile " << k;
        }
    }
    // Record 0 is never looked at, whatever it holds.
    std::vector<uint8_t> file = TileFile();
    // A size of 0 by 0 would be refused in any tile from 1 to 23.
    std::memset(file.data(), 0, 104);
    WriteFileBytes("lev.dat", file);
    EXPECT_EQ(StopReport(LoadTiles), "returned ");
}

} // namespace
