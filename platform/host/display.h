// The arithmetic of showing the VGA's 320 x 200 picture on a modern display, the same for every
// backend with a window: the 4:3 shape a VGA monitor gave it, the sizes of the window and of
// the sharp intermediate picture, and the colours of the 6-bit DAC at 8 bits.
#pragma once

#include <cstdint>

namespace platform {

// A rectangle of output pixels.
struct DisplayRect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// The 6-bit DAC component 0..63 stretched over 0..255, so 63 is full white.
extern const uint8_t SixBitToEightBit[64];

// The largest 4:3 rectangle centred in an output of this size; the rest is black bars. The
// 320 x 200 picture fills it with pixels 1.2 times taller than wide, as on a VGA monitor.
DisplayRect AspectViewport(int32_t outputWidth, int32_t outputHeight);

// The player's sharp scaling: the picture enlarged by whole numbers only, k times across and
// round(1.2 k) times down (so the VGA's tall pixels keep their shape, exactly at k = 5), the
// largest k that fits, centred in black bars. An output too small for k = 1 gets the
// AspectViewport.
DisplayRect SharpViewport(int32_t outputWidth, int32_t outputHeight);

// The multiple n of 320 x 240 for the first window: the largest that fits comfortably (within
// nine tenths of each side) on a desktop of this usable size; at least 1.
int32_t FirstWindowScale(int32_t usableWidth, int32_t usableHeight);

// The integer factors for the nearest-neighbour copy of the 320 x 200 picture that is then
// smoothly scaled into the viewport: the smallest that cover the viewport, so the smooth scale
// only shrinks, within the renderer's largest texture (0 = no limit); at least 1 each.
void PrescaleFactors(int32_t viewportWidth, int32_t viewportHeight, int32_t maxTextureWidth,
                     int32_t maxTextureHeight, int32_t& factorX, int32_t& factorY);

// The 256 DAC entries (three 6-bit components each) as 32-bit ARGB pixels, alpha full.
void BuildColourTable(const uint8_t* dacEntries, uint32_t out[256]);

// The smallest rectangle of the 320 x 200 picture (pixels x, y, width, height) that holds every
// pixel in which two pictures differ; width 0 when they are the same. A present in a window
// that keeps its pixels sends only this part.
DisplayRect ChangedArea(const uint8_t* before, const uint8_t* after);

// The output pixels that show this part of the picture when the picture fills the viewport
// with nearest-neighbour sampling: output pixel x of the viewport shows picture column
// x * 320 / width, rounded down, and likewise for the rows.
DisplayRect ScaledArea(const DisplayRect& view, const DisplayRect& part);

// Draws the output pixels of the area (from ScaledArea, or the whole viewport) into a 32-bit
// picture of pitch bytes a row, each the colour of the picture pixel it samples through the
// colour table: palette indices to screen pixels in one pass.
void DrawScaled(const uint8_t* picture, const uint32_t colours[256], const DisplayRect& view,
                const DisplayRect& area, uint8_t* out, int32_t pitch);

// DrawScaled for a picture of 32-bit pixels that need no colour table.
void DrawScaledPixels(const uint32_t* picture, const DisplayRect& view, const DisplayRect& area,
                      uint8_t* out, int32_t pitch);

// The word "Paused" that a paused window shows over the middle of the picture: letters of 5 x 7
// cells of PausedCellSize picture pixels, a cell apart, in this rectangle of the picture.
constexpr int32_t PausedCellSize = 3;
constexpr int32_t PausedWordWidth = (6 * 6 - 1) * PausedCellSize;
constexpr int32_t PausedWordHeight = 7 * PausedCellSize;
constexpr int32_t PausedWordX = (320 - PausedWordWidth) / 2;
constexpr int32_t PausedWordY = (200 - PausedWordHeight) / 2;

// True when the picture pixel (x, y) is part of a letter of the word.
bool InPausedWord(int32_t x, int32_t y);

// A colour at a third of each component: the paused picture and the band behind a window's
// words, where the game's picture still shows.
uint32_t DimmedColour(uint32_t colour);

// What a window shows while the game is paused: the game's picture through the colour table,
// dimmed to a third, with the word in white over it. The game's own screen stays as it is.
void ComposePausedPicture(const uint8_t* picture, const uint32_t colours[256], uint32_t out[64000]);

} // namespace platform
