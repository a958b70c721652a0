// The sheets. Labels use the tool's own label font, samples the file's own glyphs and tiles.
#include "render.h"

#include "font_art.h"
#include "platform/host/cp437.h"

#include <algorithm>
#include <cstdio>

namespace sheet {
namespace {

// Draws each kind of file into an RgbImage in memory and returns it; saving is left to the caller.
// The palette, tile and font sheets are laid out from a few pixel constants, with captions in the
// fixed colours below so that they do not depend on the palette being shown. Samples are painted
// through the caller's palette. Tiles and glyphs are numbered from 1 in captions and from 0 in the
// vectors, so the tile sheet needs at least 23 images and the font sheet 75, in the game's order.
const Colour Paper = {26, 27, 34};
const Colour Ink = {214, 216, 226};
const Colour Faint = {120, 124, 140};
const Colour Rule = {52, 54, 66};

std::string Hex(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

// The game's alphabet as code page 437 bytes, from the font's own source.
std::vector<uint8_t> Alphabet() {
    // Each glyph adds exactly one byte, whatever the conversion yields, so a byte's position here
    // is also its glyph's index in the font.
    std::vector<uint8_t> bytes;
    for (const art::Glyph& glyph : art::FontGlyphs()) {
        uint8_t byte = 0;
        platform::Utf8ToCp437(glyph.label.data(), glyph.label.size(), &byte, 1);
        bytes.push_back(byte);
    }
    return bytes;
}

// Draws UTF-8 text the way the game's DrawText does: each glyph advances by its width, a space
// by the width of glyph 41 (the small l), characters without a glyph take no room.
void DrawSample(RgbImage& image, const std::vector<files::Image>& glyphs,
                const std::vector<uint8_t>& palette, int x, int y, int scale,
                const std::string& utf8) {
    // Built on the first call and kept, since the font's source does not change while the program
    // runs.
    static const std::vector<uint8_t> alphabet = Alphabet();
    uint8_t text[256];
    size_t length = platform::Utf8ToCp437(utf8.data(), utf8.size(), text, sizeof text);
    int pen = x;
    for (size_t i = 0; i < length; ++i) {
        auto found = std::find(alphabet.begin(), alphabet.end(), text[i]);
        if (found != alphabet.end()) {
            const files::Image& glyph = glyphs[static_cast<size_t>(found - alphabet.begin())];
            image.Paint(glyph, palette, pen, y, scale, true);
            // Only the low byte of the width moves the pen: a glyph 7 wide at scale 2 moves it 14
            // pixels.
            pen += (glyph.width & 0xFF) * scale;
        } else if (text[i] == ' ') {
            pen += (glyphs[40].width & 0xFF) * scale;
        }
    }
}

// A cell of a sheet: the image magnified to fit size x size, on colour 0, with its box.
void Specimen(RgbImage& image, const files::Image& item, const std::vector<uint8_t>& palette, int x,
              int y, int size, bool transparentZero) {
    // Whole steps only: a 10 x 10 tile in a 40 box is enlarged 4 times, and a 7 x 8 glyph in a 36
    // box also 4 times, to 28 x 32. An image larger than the box would give 0, so the scale is
    // held at 1.
    int scale = std::max(1, size / std::max(item.width, item.height));
    // The rule is filled one pixel larger on every side, and the ground laid over it leaves a thin
    // border.
    image.Fill(x - 1, y - 1, x + size, y + size, Rule);
    image.Fill(x, y, x + size - 1, y + size - 1, FromPalette(palette, 0));
    image.Paint(item, palette, x, y, scale, transparentZero);
}

} // namespace

RgbImage RenderPalette(const std::vector<uint8_t>& palette, const std::string& title) {
    const int cellWidth = 22, cellHeight = 16, left = 28, top = 34;
    RgbImage image(left + 16 * cellWidth + 8, top + 16 * cellHeight + 10, Paper);
    image.Label(8, 8, title + " - 256 COLOURS, 6 BITS EACH", Ink, 2);
    for (int column = 0; column < 16; ++column)
        image.Label(left + column * cellWidth + 4, top - 8, "+" + std::to_string(column), Faint);
    for (int row = 0; row < 16; ++row) {
        // The row's label plus the column's gives the index: 32 and +5 meet at entry 37.
        image.Label(4, top + row * cellHeight + 5, std::to_string(row * 16), Faint);
        for (int column = 0; column < 16; ++column) {
            int x = left + column * cellWidth, y = top + row * cellHeight;
            // The swatch is 20 x 14 in a cell of 22 x 16, which leaves a gap of two pixels.
            image.Fill(x, y, x + cellWidth - 3, y + cellHeight - 3,
                       FromPalette(palette, static_cast<uint8_t>(row * 16 + column)));
        }
    }
    return image;
}

RgbImage RenderTiles(const std::vector<files::Image>& tiles, const std::vector<uint8_t>& palette,
                     const std::string& title) {
    const int cell = 48, size = 40, left = 12;
    // The height is counted by hand: the last row of clear steps starts at 464 + 12 + 6 * 26 = 632
    // and is 20 high, so another group or row needs more than 660.
    RgbImage image(left * 2 + 8 * cell, 660, Paper);
    image.Label(8, 8, title + " - TILES 1 TO 23", Ink, 2);
    struct Group {
        const char* caption;
        int first, last, y;
    };
    const Group groups[] = {{"1 EMPTY CELL   2 TO 8 THE SEVEN BLOCKS", 1, 8, 34},
                            {"9 TO 15 LIT UP, FIRST STEP OF A CLEAR", 9, 15, 114},
                            {"16 TO 23 THE CLEAR, FROM FLASH TO EMPTY", 16, 23, 194}};
    for (const Group& group : groups) {
        image.Label(left, group.y, group.caption, Faint);
        for (int tile = group.first; tile <= group.last; ++tile) {
            // The lit-up group starts one cell in, so each lit tile stands under its own block:
            // tile 9 below tile 2, both at x 60.
            int x = left + (tile - group.first) * cell + (group.first == 9 ? cell : 0);
            Specimen(image, tiles[tile - 1], palette, x, group.y + 12, size, false);
            image.Label(x, group.y + 12 + size + 4, std::to_string(tile), Ink);
        }
    }

    // A corner of a well as the game draws it, 1:1 and 2:1: a pile with one row in its clear.
    int top = 278;
    image.Label(left, top, "IN PLAY, 1:1 AND 2:1, ONE ROW LIT UP", Faint);
    // Each character is a tile number, with A to F for 10 to 15. The sixth row holds only tiles
    // from 9 to 15, the row that is lit up.
    const char* well[] = {"111111111", "111111111", "111122111", "151122811",
                          "555788816", "CCCDE99FF", "344333712", "364731226"};
    for (int scale = 1; scale <= 2; ++scale) {
        int x0 = scale == 1 ? left + 4 : left + 120, y0 = top + 16;
        // Nine columns by eight rows of 10-pixel tiles make 90 x 80, and the frame runs just
        // outside them.
        image.Frame(x0 - 1, y0 - 1, x0 + 90 * scale, y0 + 80 * scale, Colour{255, 255, 255});
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 9; ++column) {
                char c = well[row][column];
                int tile = c <= '9' ? c - '0' : c - 'A' + 10;
                image.Paint(tiles[tile - 1], palette, x0 + column * 10 * scale,
                            y0 + row * 10 * scale, scale, false);
            }
    }

    // Each kind's cells through the ten steps of a clear, 2:1.
    int stepsTop = top + 14 + 172;
    image.Label(left, stepsTop, "A CLEAR, STEP BY STEP: TILE, LIT UP, 16 TO 23, EMPTY", Faint);
    for (int kind = 1; kind <= 7; ++kind) {
        // Only the first two steps depend on the kind: kind 3 starts with tiles 4 and 11, then
        // shares the rest with the others.
        const int sequence[11] = {kind + 1, kind + 8, 16, 17, 18, 19, 20, 21, 22, 23, 1};
        for (int step = 0; step < 11; ++step)
            Specimen(image, tiles[sequence[step] - 1], palette, left + step * 26,
                     stepsTop + 12 + (kind - 1) * 26, 20, false);
    }
    return image;
}

RgbImage RenderFont(const std::vector<files::Image>& glyphs, const std::vector<uint8_t>& palette,
                    const std::string& title) {
    static const std::vector<uint8_t> alphabet = Alphabet();
    const int cellWidth = 42, cellHeight = 56, size = 36, left = 12, top = 34, perRow = 15;
    RgbImage image(left * 2 + perRow * cellWidth, top + 5 * cellHeight + 230, Paper);
    image.Label(8, 8, title + " - GLYPHS 1 TO 75, NUMBER AND CODE PAGE 437 BYTE", Ink, 2);
    for (int n = 1; n <= 75; ++n) {
        // Glyph 16 has 15 before it, a full row, so it starts the second row at x 12, y 90.
        int x = left + (n - 1) % perRow * cellWidth, y = top + (n - 1) / perRow * cellHeight;
        // Colour 0 is clear in a glyph, while the tile sheet paints it like any other.
        Specimen(image, glyphs[n - 1], palette, x, y, size, true);
        image.Label(x, y + size + 4, std::to_string(n), Ink);
        image.Label(x + 20, y + size + 4, Hex(alphabet[n - 1]), Faint);
        image.Label(x, y + size + 11,
                    std::to_string(glyphs[n - 1].width) + "x" +
                        std::to_string(glyphs[n - 1].height),
                    Faint);
    }

    int y = top + 5 * cellHeight + 6;
    image.Label(left, y, "AS THE GAME DRAWS TEXT, 2:1 AND 1:1", Faint);
    image.Fill(left, y + 10, image.width - left - 1, image.height - 12, FromPalette(palette, 0));
    const char* samples[] = {"Score:  000120   Level:  03   Lines:  027",
                             "P Play   Q Quit",
                             "    1000 -          Glass Otter",
                             "ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÜ",
                             "abcdefghijklmnopqrstuvwxyzäöüß",
                             "0123456789!?.:-,  hier rausdrängen ?"};
    int line = y + 16;
    for (const char* sample : samples) {
        DrawSample(image, glyphs, palette, left + 6, line, 2, sample);
        line += 22;
    }
    // The 6 is the number of samples and 22 the line step above, so the small lines start at y 472
    // and the last at 522, inside the ground that ends at 532. A longer list needs this and the
    // sheet's height changed.
    int small = y + 16 + 6 * 22 + 4;
    for (const char* sample : samples) {
        DrawSample(image, glyphs, palette, left + 6, small, 1, sample);
        small += 10;
    }
    return image;
}

RgbImage RenderPicture(const files::Image& picture, const std::vector<uint8_t>& palette) {
    // A picture without width or height still gets an image of at least one black pixel.
    RgbImage image(std::max(1, picture.width), std::max(1, picture.height), Colour{0, 0, 0});
    image.Paint(picture, palette, 0, 0, 1, false);
    return image;
}

} // namespace sheet
