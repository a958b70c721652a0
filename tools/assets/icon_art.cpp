// The icon, drawn with the brushes and tiles of the pictures.
#include "icon_art.h"

#include "canvas.h"
#include "tile_art.h"

#include <stdexcept>

namespace art {
namespace {

// The box, top row first: the kind of the piece in each cell, 0 for none.
// T (kind 6) above, the square (kind 7) below it, the J (kind 4) up the right side.
const uint8_t IconCells[4][4] = {
    {0, 6, 0, 0},
    {6, 6, 6, 4},
    {7, 7, 0, 4},
    {7, 7, 4, 4},
};

} // namespace

std::vector<uint8_t> IconPixels(int size) {
    if (size < 8 || size > 512) throw std::invalid_argument("an icon is 8 to 512 pixels");
    // Colour 0 is the clear ground: no block shade and no tile of a block uses it.
    Canvas canvas;
    canvas.width = canvas.height = size;
    canvas.pixels.assign(static_cast<size_t>(size) * size, 0);
    int scale = size / (4 * TileSize); // whole pixels of a tile's pixel keep it crisp
    int cell = scale >= 2 ? TileSize * scale : size / 4;
    int margin = (size - 4 * cell) / 2;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            uint8_t kind = IconCells[row][column];
            if (kind == 0) continue;
            int x = margin + column * cell, y = margin + row * cell;
            if (scale < 2) {
                canvas.Block(x, y, cell, BlockRamp(kind));
                continue;
            }
            // Tiles 2 to 8 are the blocks of kinds 1 to 7.
            uint8_t tile[TileSize * TileSize];
            TileImage(kind + 1, tile);
            for (int py = 0; py < cell; ++py)
                for (int px = 0; px < cell; ++px)
                    canvas.Put(x + px, y + py, tile[(py / scale) * TileSize + px / scale]);
        }
    return canvas.pixels;
}

} // namespace art
