// The glyphs of "yellow.fnx", for the file and for pictures that carry text of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace art {

// Every glyph is 7 pixels wide (5 of letter, 1 of shadow, 1 of gap), so that text set with it is
// 7 pixels a character, as the best-scores list and name entry count, and 8 rows high, the
// rows of the cell that name entry erases.
constexpr int GlyphWidth = 7;
constexpr int GlyphHeight = 8;

struct Glyph {
    std::string label;                        // the character it draws, in UTF-8
    uint8_t pixels[GlyphWidth * GlyphHeight]; // palette indices, 0 transparent
};

// The 75 glyphs in the order of the game's alphabet.
const std::vector<Glyph>& FontGlyphs();

} // namespace art
