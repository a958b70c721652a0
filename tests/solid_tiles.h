// Tiles made in memory for the tests and the benchmarks, without a tile file.
#pragma once

// Tile n is a solid 10 x 10 square of colour n, so a captured cell shows the cell's value.
void FillSolidTiles();
