/*
 * Overwrites entries 1 to TileCount of the shared TileSet, starting at 1, not 0.
 */
#include "solid_tiles.h"

#include "graphics/palette_tiles.h"

void FillSolidTiles() {
    for (uint8_t n = 1; n <= TileCount; ++n) {
        TileSet[n].width = 10;
        TileSet[n].height = 10;
        for (uint8_t& pixel : TileSet[n].pixels)
            pixel = n;
    }
}
