/*
 * Fills the palette and tile tables from their files through checked reads. The graphics mode must
 * be set before the palette is loaded, because setting the mode brings back the default palette.
 */
#include "graphics/palette_tiles.h"

#include "graphics/pages.h"
#include "platform/pc/checked_files.h"
#include "platform/pc/system.h"

uint8_t PaletteTable[768] = {};
// Entry 0 is not loaded and keeps its zero size, which PutImage refuses to draw.
SpriteImage TileSet[TileCount + 1] = {};

namespace {

const char PaletteFileName[] = "klotzo.pal";
const char TileFileName[] = "lev.dat";

} // namespace

void LoadPalette() {
    platform::FileHandle handle = platform::CheckedOpenForReading(PaletteFileName, "LoadPalette");
    platform::CheckedRead(handle, PaletteTable, sizeof PaletteTable, "LoadPalette",
                          PaletteFileName);
    platform::CheckedClose(handle, "LoadPalette", PaletteFileName);
    SetPaletteBlock(PaletteTable, 0, 255);
}

void LoadTiles() {
    platform::FileHandle handle = platform::CheckedOpenForReading(TileFileName, "LoadTiles");
    // Record 0 is not a tile.
    platform::CheckedSeek(handle, sizeof(SpriteImage), "LoadTiles", TileFileName);
    for (uint8_t tile = 1; tile <= TileCount; ++tile) {
        // Takes a whole fixed-size record, dimensions and pixel slot together, so tile n comes
        // from offset n times the record size.
        platform::CheckedRead(handle, &TileSet[tile], sizeof(SpriteImage), "LoadTiles",
                              TileFileName);
        // A record that does not fit its slot would draw from outside it: a damaged file.
        if (!FitsSlot(TileSet[tile]))
            platform::RunError(platform::ErrorInvalidData, "LoadTiles", TileFileName);
    }
    platform::CheckedClose(handle, "LoadTiles", TileFileName);
}
