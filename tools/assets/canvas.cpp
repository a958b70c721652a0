// The pictures' brushes.
#include "canvas.h"

#include "font_art.h"
#include "tile_art.h"

#include <algorithm>

namespace art {

// Outside the canvas this gives 0, the value a fresh pixel has, so a caller can't tell the two
// apart.
uint8_t Canvas::Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return pixels[y * width + x];
}

// The brushes below write through here, so this one test clips them all. Without it an x past the
// right edge would land in the next row.
void Canvas::Put(int x, int y, uint8_t colour) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    pixels[y * width + x] = colour;
}

// Corners must come in order: with x2 < x1 or y2 < y1 nothing is drawn.
void Canvas::Fill(int x1, int y1, int x2, int y2, uint8_t colour) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            Put(x, y, colour);
}

void Canvas::Gradient(int x1, int y1, int x2, int y2, uint8_t first, uint8_t last) {
    // An ordered 4 x 4 dither spreads each step of the ramp over the rows between two entries.
    static const int Bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // Expects first <= last; with a negative step count the std::min below would paint the whole
    // rectangle in last.
    int steps = last - first;
    // A single row would otherwise divide by zero; it comes out in first alone.
    int rows = std::max(1, y2 - y1);
    for (int y = y1; y <= y2; ++y) {
        // With 4 steps over 8 rows, the row at y1 + 3 gets 3 * 4 * 16 / 8 = 24: entry 1 and
        // remainder 8, so the half of its pixels whose Bayer value is below 8 take entry 2.
        int position = (y - y1) * steps * 16 / rows; // in sixteenths of an entry
        for (int x = x1; x <= x2; ++x) {
            // The matrix is indexed by canvas position, not by rectangle, so the patterns of
            // neighbouring gradients line up.
            int entry = position / 16 + ((position % 16) > Bayer[y & 3][x & 3] ? 1 : 0);
            Put(x, y, static_cast<uint8_t>(first + std::min(entry, steps)));
        }
    }
}

// Copies every pixel, colour 0 included, so a tile hides what was under it, unlike the glyphs in
// Text.
void Canvas::Tile(int x, int y, int tile) {
    uint8_t image[TileSize * TileSize];
    TileImage(tile, image);
    for (int row = 0; row < TileSize; ++row)
        for (int column = 0; column < TileSize; ++column)
            Put(x + column, y + row, image[row * TileSize + column]);
}

void Canvas::Block(int x, int y, int size, uint8_t ramp) {
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column) {
            // Later tests override earlier ones, so their order matters: the top right corner goes
            // from 12 to 5 and ends at 10, between the lit and the dark edge.
            int shade = 9;
            if (row == 0 || column == 0) shade = 12;
            if (row == size - 1 || column == size - 1) shade = 5;
            if (row == 0 && column == size - 1) shade = 10;
            if (row == size - 1 && column == 0) shade = 10;
            // In a block of 4 or less this glint would take up too much of the small face.
            if (row == 1 && column == 1 && size > 4) shade = 14;
            // Darkens only the plain face towards the bottom right: at size 6, (3, 3) stays 9 and
            // (4, 4) becomes 8.
            if (shade == 9 && row + column > size) shade = 8;
            Put(x + column, y + row, static_cast<uint8_t>(ramp + shade));
        }
}

void Canvas::Plate(int x1, int y1, int x2, int y2, uint8_t inside) {
    Fill(x1, y1, x2, y2, SteelRamp + 2);
    // Rim: light on the top and left, dark on the bottom and right, the corners cut.
    for (int x = x1 + 1; x < x2; ++x) {
        Put(x, y1, SteelRamp + 20);
        Put(x, y2, SteelRamp + 6);
    }
    for (int y = y1 + 1; y < y2; ++y) {
        Put(x1, y, SteelRamp + 16);
        Put(x2, y, SteelRamp + 8);
    }
    // Starts two pixels in, so a dark line of the base fill stays between rim and inside.
    Fill(x1 + 2, y1 + 2, x2 - 2, y2 - 2, inside);
}

void Canvas::Text(int x, int y, const std::string& utf8) {
    const std::vector<Glyph>& glyphs = FontGlyphs();
    size_t at = 0;
    while (at < utf8.size()) {
        size_t length = 1;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so Ä (C3h 84h) is taken as one
        // label of two bytes.
        while (at + length < utf8.size() && (utf8[at + length] & 0xC0) == 0x80)
            ++length;
        std::string character = utf8.substr(at, length);
        at += length;
        for (const Glyph& glyph : glyphs) {
            if (glyph.label != character) continue;
            for (int row = 0; row < GlyphHeight; ++row)
                for (int column = 0; column < GlyphWidth; ++column) {
                    uint8_t pixel = glyph.pixels[row * GlyphWidth + column];
                    // Pixel 0 is transparent: the background shows around letter and shadow.
                    if (pixel != 0) Put(x + column, y + row, pixel);
                }
        }
        // Advances whether or not a glyph matched, so a space, which has no glyph, leaves a gap of
        // one character.
        x += GlyphWidth;
    }
}

namespace {

// The logo's letters, one block per '#', strokes two blocks thick; Q's tail hangs below.
const char* const LogoLetters[6][8] = {
    {".####.", "##..##", "##..##", "##..##", "##..##", "##.###", ".####.", "....##"}, // Q
    {"##..##", "##..##", "##..##", "##..##", "##..##", "##..##", ".####.", "......"}, // U
    {"######", "..##..", "..##..", "..##..", "..##..", "..##..", "######", "......"}, // I
    {"#####.", "##..##", "##..##", "#####.", "##..##", "##..##", "#####.", "......"}, // B
    {"#####.", "##..##", "##..##", "#####.", "##..##", "##..##", "#####.", "......"}, // B
    {".####.", "##..##", "##..##", "##..##", "##..##", "##..##", ".####.", "......"}, // O
};
// The block colour (piece kind) of each letter: red, orange, yellow, green, cyan, purple.
const uint8_t LogoKinds[6] = {1, 4, 7, 2, 5, 6};

} // namespace

void Canvas::Logo(int x, int y, int cell, int perRow, uint8_t shadow) {
    // Letters are 6 by 8 cells; the extra cell each way is the gap between them.
    int letterStep = 7 * cell, rowStep = 9 * cell;
    // At cell 1 the half would be 0 and the blocks would hide their shadow completely.
    int offset = cell / 2 > 0 ? cell / 2 : 1;
    // The shadow of every letter first, so that no shadow falls on a block.
    for (int pass = 0; pass < 2; ++pass)
        for (int letter = 0; letter < 6; ++letter)
            for (int row = 0; row < 8; ++row)
                for (int column = 0; column < 6; ++column) {
                    if (LogoLetters[letter][row][column] != '#') continue;
                    // Evaluated left to right, with perRow at least 1: for perRow 3 and cell 8,
                    // letter 4 stands in column 1 of row 1, at x + 56, y + 72.
                    int bx = x + letter % perRow * letterStep + column * cell;
                    int by = y + letter / perRow * rowStep + row * cell;
                    if (pass == 0)
                        Fill(bx + offset, by + offset, bx + offset + cell - 1,
                             by + offset + cell - 1, shadow);
                    else
                        Block(bx, by, cell, BlockRamp(LogoKinds[letter]));
                }
}

Bytes Canvas::PictureFile() const {
    Bytes file;
    file.reserve(4 + pixels.size());
    // Each size goes out low byte first, the order Word in data_files.cpp reads: 320 becomes 64,
    // 1.
    for (int size : {width, height}) {
        file.push_back(static_cast<uint8_t>(size));
        file.push_back(static_cast<uint8_t>(size >> 8));
    }
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

} // namespace art
