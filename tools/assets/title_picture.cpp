// "klotzo.vpc": the title screen and the name entry. A night sky over a pile of blocks, the
// name QUIBBO built of blocks, and calm dark places where the game writes: the two commands at
// (10, 10) and (10, 20) on a starless corner of the sky, and a plate for the best-scores lines
// from (40, 76) to about (270, 166) and the typed name from (32, 100).
#include "art.h"
#include "canvas.h"

namespace art {
namespace {

// The pile along the bottom, one character per 10 x 10 tile: a digit is a tile, '.' no tile.
const char* const Pile[3] = {
    "........22.......5..............",
    "66663..222.....555.7...33..888..",
    "34433377788822544637772333488822",
};
constexpr int PileTop = 170;

void Sky(Canvas& canvas) {
    canvas.Gradient(0, 0, 319, PileTop + 29, SkyRamp, SkyRamp + 31);
    Dice dice{1994};
    for (int star = 0; star < 170; ++star) {
        int x = static_cast<int>(dice.Below(320)), y = static_cast<int>(dice.Below(PileTop));
        uint32_t kind = dice.Below(10);
        uint8_t light = static_cast<uint8_t>(SteelRamp + 12 + dice.Below(14));
        // No stars behind the commands: they stand on the dark sky itself.
        if (x < 66 && y < 38) continue;
        canvas.Put(x, y, light);
        if (kind == 0) { // a bright star with a small cross
            canvas.Put(x, y, White);
            canvas.Put(x - 1, y, light);
            canvas.Put(x + 1, y, light);
            canvas.Put(x, y - 1, light);
            canvas.Put(x, y + 1, light);
        }
    }
}

void DrawPile(Canvas& canvas) {
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 32; ++column) {
            char c = Pile[row][column];
            if (c != '.') canvas.Tile(column * 10, PileTop + row * 10, c - '0');
        }
}

} // namespace

Bytes TitlePicture() {
    Canvas canvas;
    Sky(canvas);
    DrawPile(canvas);
    canvas.Logo(69, 6, 6, 6, SkyRamp);
    // The best-scores list, and the name being typed, under a heading of its own.
    canvas.Plate(110, 55, 210, 74, SteelRamp + 1);
    canvas.Plate(26, 68, 291, 173, SteelRamp + 1);
    canvas.Fill(112, 66, 208, 70, SteelRamp + 1);
    canvas.Text(160 - 11 * 7 / 2, 58, "Best Scores");
    return canvas.PictureFile();
}

} // namespace art
