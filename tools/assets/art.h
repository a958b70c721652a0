// QUIBBO's own artwork, made from the sources in this folder: the palette as a table of ramps
// (palette_art.cpp), the tiles and the glyphs as text grids (tile_art.cpp, font_art.cpp), the two
// pictures drawn by code (title_picture.cpp, play_picture.cpp). Each file function returns the
// bytes of one data file exactly as the game reads it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace art {

using Bytes = std::vector<uint8_t>;

Bytes PaletteFile();  // "klotzo.pal": 256 red, green, blue triples of 0 to 63
Bytes TileFile();     // "lev.dat": record 0, then tiles 1 to 23 in 104-byte slots
Bytes FontFile();     // "yellow.fnx": 75 glyph records
Bytes TitlePicture(); // "klotzo.vpc": the title and name-entry picture, 320 x 200
Bytes PlayPicture();  // "hint1.vpc": the play screen's picture, 320 x 200

// The five files by name, in the order the game loads them.
struct DataFile {
    const char* name;
    Bytes (*make)();
};
extern const DataFile DataFiles[5];

// One palette entry, three components of 0 to 63 as the VGA takes them.
struct Rgb {
    uint8_t red, green, blue;
};

// The palette as 256 entries; what PaletteFile writes.
std::vector<Rgb> PaletteEntries();

// Where the ramps of the palette begin; the tiles and pictures paint with these.
constexpr uint8_t BlockRampCount = 16; // per block colour: 0 darkest, 9 the colour, 15 palest
constexpr uint8_t BlockRamp(uint8_t kind) {
    return static_cast<uint8_t>(16 + 16 * (kind - 1));
}
constexpr uint8_t FlashRamp = 128; // 16: black through ice blue to white
constexpr uint8_t FontRamp = 144;  // 16: 0 to 3 the shadow browns, 4 to 15 orange to pale yellow
constexpr uint8_t SkyRamp = 160;   // 32: the night sky, top to horizon
constexpr uint8_t SteelRamp = 192; // 32: blue-grey panels and frames, dark to light
constexpr uint8_t StoneRamp = 224; // 16: the play screen's wall, dark to light
constexpr uint8_t GlowRamp = 240;  // 16: warm light of the horizon and the logo's halo

// The PC colours the game itself draws with.
constexpr uint8_t Black = 0;
constexpr uint8_t White = 15;

} // namespace art
