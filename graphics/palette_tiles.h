// The palette file "klotzo.pal" and the tile file "lev.dat", loaded once at start-up.
#pragma once

#include "graphics/primitives.h"

#include <cstdint>

// 256 red, green, blue triples as read from "klotzo.pal"; loaded into the DAC at once.
extern uint8_t PaletteTable[768];

// Tiles 1 to 23 at indices 1 to 23 (there is no tile 0): 1 the empty cell, 2 to 8 the blocks of
// the seven kinds, 9 to 23 the stages of the line-clear animation.
constexpr uint8_t TileCount = 23;
extern SpriteImage TileSet[TileCount + 1];

// Reads "klotzo.pal" and loads all 256 DAC entries from it.
void LoadPalette();

// Reads tiles 1 to 23 from "lev.dat" (record 0 is skipped).
void LoadTiles();
