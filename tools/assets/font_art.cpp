// The font "yellow.fnx" as a text sheet: eight bands of glyphs, each band a line of the
// characters and eight rows of their shapes, 5 pixels wide, one space between glyphs; '#' is
// the letter, '.' is empty. Row 0 is the top line that DrawText hangs every glyph from:
// capitals and digits take rows 0 to 6, small letters rows 2 to 6 with their descenders in row 7.
// The glyphs must stay in the order of the game's alphabet. The code below paints the letters
// with the yellow ramp and adds the shadow and the gap, so every glyph comes out 7 x 8: name
// entry erases and restores 8 rows of a character cell, so no glyph may ink a ninth.
#include "font_art.h"

#include "art.h"
#include "text_sheet.h"

#include <algorithm>
#include <stdexcept>

namespace art {
namespace {

const char Sheet[] = R"(
A     B     C     D     E     F     G     H     I     J
.###. ####. .###. ###.. ##### ##### .###. #...# .###. ..###
#...# #...# #...# #..#. #.... #.... #...# #...# ..#.. ...#.
#...# #...# #.... #...# #.... #.... #.... #...# ..#.. ...#.
##### ####. #.... #...# ####. ####. #.### ##### ..#.. ...#.
#...# #...# #.... #...# #.... #.... #...# #...# ..#.. ...#.
#...# #...# #...# #..#. #.... #.... #...# #...# ..#.. #..#.
#...# ####. .###. ###.. ##### #.... .#### #...# .###. .##..
..... ..... ..... ..... ..... ..... ..... ..... ..... .....

K     L     M     N     O     P     Q     R     S     T
#...# #.... #...# #...# .###. ####. .###. ####. .#### #####
#..#. #.... ##.## #...# #...# #...# #...# #...# #.... ..#..
#.#.. #.... #.#.# ##..# #...# #...# #...# #...# #.... ..#..
##... #.... #.#.# #.#.# #...# ####. #...# ####. .###. ..#..
#.#.. #.... #...# #..## #...# #.... #.#.# #.#.. ....# ..#..
#..#. #.... #...# #...# #...# #.... #..#. #..#. ....# ..#..
#...# ##### #...# #...# .###. #.... .##.# #...# ####. ..#..
..... ..... ..... ..... ..... ..... ..... ..... ..... .....

U     V     W     X     Y     Z     Ä     Ö     Ü
#...# #...# #...# #...# #...# ##### #...# #...# .#.#.
#...# #...# #...# #...# #...# ....# .###. .###. #...#
#...# #...# #...# .#.#. .#.#. ...#. #...# #...# #...#
#...# #...# #.#.# ..#.. ..#.. ..#.. #...# #...# #...#
#...# #...# #.#.# .#.#. ..#.. .#... ##### #...# #...#
#...# .#.#. #.#.# #...# ..#.. #.... #...# #...# #...#
.###. ..#.. .#.#. #...# ..#.. ##### #...# .###. .###.
..... ..... ..... ..... ..... ..... ..... ..... .....

a     b     c     d     e     f     g     h     i     j
..... #.... ..... ....# ..... ..##. ..... #.... ..#.. ...#.
..... #.... ..... ....# ..... .#..# ..... #.... ..... .....
.###. ####. .###. .#### .###. .#... .#### #.##. .##.. ..##.
....# #...# #.... #...# #...# ###.. #...# ##..# ..#.. ...#.
.#### #...# #.... #...# ##### .#... #...# #...# ..#.. ...#.
#...# #...# #...# #...# #.... .#... .#### #...# ..#.. ...#.
.#### ####. .###. .#### .###. .#... ....# #...# .###. #..#.
..... ..... ..... ..... ..... ..... .###. ..... ..... .##..

k     l     m     n     o     p     q     r     s     t
#.... .##.. ..... ..... ..... ..... ..... ..... ..... .#...
#.... ..#.. ..... ..... ..... ..... ..... ..... ..... .#...
#..#. ..#.. ##.#. #.##. .###. ####. .#### #.##. .#### ###..
#.#.. ..#.. #.#.# ##..# #...# #...# #...# ##..# #.... .#...
##... ..#.. #.#.# #...# #...# #...# #...# #.... .###. .#...
#.#.. ..#.. #.#.# #...# #...# ####. .#### #.... ....# .#..#
#..#. .###. #.#.# #...# .###. #.... ....# #.... ####. ..##.
..... ..... ..... ..... ..... #.... ....# ..... ..... .....

u     v     w     x     y     z     ä     ö     ü     ß
..... ..... ..... ..... ..... ..... .#.#. .#.#. .#.#. .##..
..... ..... ..... ..... ..... ..... ..... ..... ..... #..#.
#...# #...# #...# #...# #...# ##### .###. .###. #...# #..#.
#...# #...# #...# .#.#. #...# ...#. ....# #...# #...# #.#..
#...# #...# #.#.# ..#.. #...# ..#.. .#### #...# #...# #..#.
#..## .#.#. #.#.# .#.#. .#### .#... #...# #...# #..## #...#
.##.# ..#.. .#.#. #...# ....# ##### .#### .###. .##.# #.##.
..... ..... ..... ..... .###. ..... ..... ..... ..... .....

0     1     2     3     4     5     6     7     8     9
.###. ..#.. .###. ##### ...#. ##### ..##. ##### .###. .###.
#...# .##.. #...# ...#. ..##. #.... .#... ....# #...# #...#
#..## ..#.. ....# ..#.. .#.#. ####. #.... ...#. #...# #...#
#.#.# ..#.. ...#. ...#. #..#. ....# ####. ..#.. .###. .####
##..# ..#.. ..#.. ....# ##### ....# #...# .#... #...# ....#
#...# ..#.. .#... #...# ...#. #...# #...# .#... #...# ...#.
.###. .###. ##### .###. ...#. .###. .###. .#... .###. .##..
..... ..... ..... ..... ..... ..... ..... ..... ..... .....

!     ?     .     :     -     ,
..#.. .###. ..... ..... ..... .....
..#.. #...# ..... .##.. ..... .....
..#.. ....# ..... .##.. ..... .....
..#.. ...#. ..... ..... .###. .....
..#.. ..#.. ..... ..... ..... .....
..... ..... .##.. .##.. ..... .##..
..#.. ..#.. .##.. .##.. ..... .##..
..... ..... ..... ..... ..... .#...
)";

constexpr int BodyWidth = 5;
constexpr int BodyRows = 8;

// The letters' colour by row, from pale yellow at the top to orange at the foot: entries of
// the font ramp, so that a whole line of text shades alike.
const uint8_t RowShade[BodyRows] = {15, 14, 12, 11, 9, 8, 6, 4};
// The drop shadow, one pixel down and to the right of the letter.
constexpr uint8_t ShadowShade = 1;

std::vector<Glyph> ParseSheet() {
    std::vector<Glyph> glyphs;
    for (const SheetCell& cell : ReadSheet(Sheet, BodyWidth, BodyRows, "font sheet")) {
        Glyph glyph{cell.label, {}};
        for (int y = 0; y < BodyRows; ++y)
            for (int x = 0; x < BodyWidth; ++x) {
                char c = cell.rows[y][x];
                if (c != '#' && c != '.')
                    throw std::runtime_error("font sheet: glyph " + cell.label + " has a '" + c +
                                             "', not '#' or '.'");
                if (c == '#')
                    glyph.pixels[y * GlyphWidth + x] = static_cast<uint8_t>(FontRamp + RowShade[y]);
            }
        // The shadow goes where the letter is not, so it never covers a stroke.
        uint8_t* pixels = glyph.pixels;
        uint8_t shadowed[GlyphWidth * GlyphHeight] = {};
        for (int y = 0; y < GlyphHeight; ++y)
            for (int x = 0; x + 1 < GlyphWidth; ++x) {
                if (pixels[y * GlyphWidth + x] == 0) continue;
                // A descender's foot in the last row casts its shadow beside it, not below.
                int below = std::min(y + 1, GlyphHeight - 1);
                if (pixels[below * GlyphWidth + x + 1] == 0)
                    shadowed[below * GlyphWidth + x + 1] = 1;
            }
        for (int i = 0; i < GlyphWidth * GlyphHeight; ++i)
            if (shadowed[i]) pixels[i] = static_cast<uint8_t>(FontRamp + ShadowShade);
        glyphs.push_back(glyph);
    }
    if (glyphs.size() != 75)
        throw std::runtime_error("font sheet: " + std::to_string(glyphs.size()) +
                                 " glyphs; the game's alphabet has 75");
    return glyphs;
}

} // namespace

const std::vector<Glyph>& FontGlyphs() {
    static const std::vector<Glyph> glyphs = ParseSheet();
    return glyphs;
}

Bytes FontFile() {
    Bytes file;
    for (const Glyph& glyph : FontGlyphs()) {
        file.insert(file.end(), {GlyphWidth, 0, GlyphHeight, 0});
        file.insert(file.end(), glyph.pixels, glyph.pixels + sizeof glyph.pixels);
    }
    return file;
}

} // namespace art
