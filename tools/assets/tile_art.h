// The tiles of "lev.dat" as images, for the file and for pictures that show blocks.
#pragma once

#include <cstdint>

namespace art {

constexpr int TileSize = 10;

// Tile 1 to 23 as 10 x 10 palette indices, row by row.
void TileImage(int tile, uint8_t pixels[TileSize * TileSize]);

} // namespace art
