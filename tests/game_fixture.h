// A machine ready for the game's screens: the pages, the timer, the keyboard module, tiles and
// glyphs made in memory so that captures are easy to read, and the two pictures as files.
#pragma once

#include "solid_tiles.h"
#include "support.h"

#include <cstddef>
#include <cstdint>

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

// Keys held over a span of steps: pressed in time to be seen first by step `from`, released
// in time for step `to` not to see it (0: never released).
struct HeldKey {
    const char* name;
    int from;
    int to;
};

class GameTest : public HeadlessTest {
  protected:
    void SetUp() override;

    // A fresh machine in the same folder, after the start-up steps that the program takes
    // before a game, with the solid tiles and glyphs; start is the time from then on.
    void Restart();

    // Sets all ten best scores, so a game does or does not reach the list.
    void SetAllHighScores(int32_t score);

    // A time inside the closing wait of step k (k >= 1) of a loop whose steps mark the time
    // and wait, `period` units apart from the start, or just after the start for k = 0: an
    // event then is seen first by step k + 1, and a stop then leaves the state after k steps.
    uint64_t InWaitOf(int k, uint64_t period) const;

    // Schedules held keys, to the game's handler or the BIOS, whichever has them then.
    void ScheduleHeld(const HeldKey* keys, size_t count, uint64_t period);

    // Units from one mark to the next of a step that waits FrameUnits or NameEntryUnits.
    uint64_t framePeriod = 0;
    uint64_t passPeriod = 0;
    uint64_t start = 0;
};
