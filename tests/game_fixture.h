// A machine ready for the game's screens: the pages, the timer, the keyboard module, tiles and
// glyphs made in memory so that captures are easy to read, and the two pictures as files.
#pragma once

#include "support.h"

#include <cstdint>

// Tile n is a solid 10 x 10 square of colour n, so a captured cell shows the cell's value.
void FillSolidTiles();

// Glyph n is a solid 6 x 8 block of colour GlyphColourBase + n.
constexpr uint8_t GlyphColourBase = 100;
void FillSolidGlyphs();

// The colour that a character's glyph draws with, 0 for a character outside the font.
uint8_t GlyphColour(uint8_t character);

// The colour of the background pictures at (x, y): a pattern, so copies out of place show.
uint8_t PlayPictureColour(int x, int y);
uint8_t EntryPictureColour(int x, int y);

// Writes "hint1.vpc" and "klotzo.vpc" with those patterns into the current folder.
void WritePictures();

// A capture of the screen.
struct Screen {
    uint8_t pixels[64000];
    uint8_t at(int x, int y) const { return pixels[y * 320 + x]; }
};
Screen CaptureScreen();

// The number that DrawText left at (x, y) with the solid glyphs, read back digit by digit;
// -1 where a digit position holds no digit glyph.
int32_t ReadCounter(const Screen& screen, int x, int y, int digits);

class GameTest : public HeadlessTest {
  protected:
    // The start-up steps that the program would take before a game, and the assets.
    void SetUp() override;

    // Sets all ten best scores, so a game does or does not reach the list.
    void SetAllHighScores(int32_t score);
};
