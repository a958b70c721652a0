// "hint1.vpc": the play screen. The game draws over it the well (x 114 to 205, y 0 to 190),
// the preview box (25 to 76, 15 to 66) and the labels and counters at x 230 to 290, y 10 to
// 101; the picture sets them in a stone wall, frames the well with steel and keeps the
// counters' plate dark and calm.
#include "art.h"
#include "canvas.h"

namespace art {
namespace {

constexpr int BrickWidth = 20;
constexpr int BrickHeight = 10;

// Rows of bricks, every other row shifted by half a brick; each brick a shade of its own.
void Wall(Canvas& canvas) {
    Dice dice{31337};
    for (int row = 0; row * BrickHeight < canvas.height; ++row) {
        int shift = row % 2 == 0 ? 0 : BrickWidth / 2;
        for (int x0 = -shift; x0 < canvas.width; x0 += BrickWidth) {
            int y0 = row * BrickHeight;
            uint8_t face = static_cast<uint8_t>(StoneRamp + 3 + dice.Below(3));
            canvas.Fill(x0, y0, x0 + BrickWidth - 1, y0 + BrickHeight - 1, face);
            // Mortar on the top and left, a lit edge under it, a shaded edge at the bottom.
            canvas.Fill(x0, y0, x0 + BrickWidth - 1, y0, StoneRamp);
            canvas.Fill(x0, y0, x0, y0 + BrickHeight - 1, StoneRamp);
            canvas.Fill(x0 + 1, y0 + 1, x0 + BrickWidth - 2, y0 + 1,
                        static_cast<uint8_t>(face + 3));
            canvas.Fill(x0 + 1, y0 + 1, x0 + 1, y0 + BrickHeight - 2,
                        static_cast<uint8_t>(face + 2));
            canvas.Fill(x0 + 1, y0 + BrickHeight - 1, x0 + BrickWidth - 1, y0 + BrickHeight - 1,
                        static_cast<uint8_t>(face - 2));
            // A few chips and specks, so the wall is not too even. The dice are thrown one
            // statement at a time, shade first, so every compiler makes the same wall.
            for (int speck = 0; speck < 3; ++speck) {
                auto shade = static_cast<uint8_t>(face + (dice.Below(2) == 0 ? -1 : 1));
                int y = y0 + 2 + static_cast<int>(dice.Below(BrickHeight - 4));
                int x = x0 + 2 + static_cast<int>(dice.Below(BrickWidth - 4));
                canvas.Put(x, y, shade);
            }
        }
    }
}

// A steel column beside the well, lit from the left.
void Column(Canvas& canvas, int x1, int x2) {
    for (int x = x1; x <= x2; ++x) {
        int shade = 6 + 14 * (x - x1) / (x2 - x1);
        if (x == x1) shade = 4;
        if (x == x2) shade = 3;
        canvas.Fill(x, 0, x, 199, static_cast<uint8_t>(SteelRamp + (x == x1 + 1 ? 24 : shade)));
    }
    // Rivets every 20 rows.
    for (int y = 6; y < 190; y += 20) {
        canvas.Put((x1 + x2) / 2, y, SteelRamp + 28);
        canvas.Put((x1 + x2) / 2 + 1, y + 1, SteelRamp + 4);
    }
}

// A key cap, width pixels wide, 11 high.
void KeyCap(Canvas& canvas, int x, int y, int width) {
    canvas.Fill(x + 1, y, x + width - 2, y + 10, SteelRamp + 8);
    canvas.Fill(x, y + 1, x + width - 1, y + 9, SteelRamp + 8);
    canvas.Fill(x + 1, y + 1, x + width - 2, y + 8, SteelRamp + 16);
    canvas.Fill(x + 2, y + 1, x + width - 3, y + 1, SteelRamp + 22);
}

// An arrow on a key cap: 0 left, 1 right, 2 up, 3 down.
void Arrow(Canvas& canvas, int x, int y, int direction) {
    static const char* const Shapes[4][5] = {
        {"..#..", ".##..", "#####", ".##..", "..#.."},
        {"..#..", "..##.", "#####", "..##.", "..#.."},
        {"..#..", ".###.", "#####", "..#..", "..#.."},
        {"..#..", "..#..", "#####", ".###.", "..#.."},
    };
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column)
            if (Shapes[direction][row][column] == '#')
                canvas.Put(x + column, y + row, SteelRamp + 2);
}

void KeyHelp(Canvas& canvas) {
    canvas.Plate(12, 100, 89, 178, SteelRamp + 1);
    const int keys = 19, words = 45;
    KeyCap(canvas, keys - 1, 107, 11);
    Arrow(canvas, keys + 2, 109, 0);
    KeyCap(canvas, keys + 11, 107, 11);
    Arrow(canvas, keys + 14, 109, 1);
    canvas.Text(words, 108, "Move");
    KeyCap(canvas, keys + 5, 125, 11);
    Arrow(canvas, keys + 8, 127, 2);
    canvas.Text(words, 126, "Turn");
    KeyCap(canvas, keys + 5, 143, 11);
    Arrow(canvas, keys + 8, 145, 3);
    canvas.Text(words, 144, "Drop");
    KeyCap(canvas, keys - 1, 161, 23);
    canvas.Text(words, 162, "Quit");
    // "Esc" in dark letters on its cap, drawn small by hand: 3 x 5 each.
    static const char* const Esc[5] = {"###.##..##", "#..#...#..", "##..#..#..", "#....#.#..",
                                       "###.##...##"};
    for (int row = 0; row < 5; ++row)
        for (int column = 0; Esc[row][column] != '\0'; ++column)
            if (Esc[row][column] == '#') canvas.Put(keys + 5 + column, 164 + row, SteelRamp + 2);
}

} // namespace

Bytes PlayPicture() {
    Canvas canvas;
    Wall(canvas);
    // The well's frame: steel columns beside the game's white walls, a plinth under its floor.
    Column(canvas, 104, 113);
    Column(canvas, 206, 215);
    canvas.Fill(104, 191, 215, 199, SteelRamp + 10);
    canvas.Fill(104, 191, 215, 191, SteelRamp + 24);
    canvas.Fill(104, 199, 215, 199, SteelRamp + 4);
    // The preview of the next piece, with its label.
    canvas.Plate(12, 6, 89, 88, SteelRamp + 1);
    canvas.Text(37, 73, "Next");
    KeyHelp(canvas);
    // The labels and counters: Score, Level and Lines from y 10 to 101.
    canvas.Plate(221, 4, 303, 110, SteelRamp + 1);
    canvas.Plate(221, 120, 303, 196, SteelRamp + 1);
    canvas.Logo(234, 130, 3, 3, StoneRamp);
    return canvas.PictureFile();
}

} // namespace art
