// A page of palette indices that the pictures are drawn on, with the few brushes they share.
// Everything clips to the canvas, so a picture's code can draw freely near its edges.
#pragma once

#include "art.h"

#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct Canvas {
    int width = 320;
    int height = 200;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(320 * 200, 0);

    uint8_t Get(int x, int y) const;
    void Put(int x, int y, uint8_t colour);
    // The rectangle (x1, y1)-(x2, y2), corners included.
    void Fill(int x1, int y1, int x2, int y2, uint8_t colour);
    // Rows y1 to y2 shaded from ramp entry first to last, dithered so the bands blend.
    void Gradient(int x1, int y1, int x2, int y2, uint8_t first, uint8_t last);
    // One of the game's tiles, 10 x 10.
    void Tile(int x, int y, int tile);
    // A bevelled square of size pixels in a 16-entry block ramp, lit from the top left.
    void Block(int x, int y, int size, uint8_t ramp);
    // A dark plate with a steel rim, for text to stand on.
    void Plate(int x1, int y1, int x2, int y2, uint8_t inside);
    // The name QUIBBO in blocks of cell pixels, perRow letters to a row, with a drop shadow.
    void Logo(int x, int y, int cell, int perRow, uint8_t shadow);
    // Text in the game's font, 7 pixels a character, the glyphs' own colours.
    void Text(int x, int y, const std::string& utf8);
    // The file bytes: width, height, rows.
    Bytes PictureFile() const;
};

// A small repeatable random source, so the same sources always give the same pictures.
struct Dice {
    uint32_t state;
    uint32_t Below(uint32_t range) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % range;
    }
};

} // namespace art
