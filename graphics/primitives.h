// The pixel operations: fill, line, images and rectangle copies. Fill, line and images write
// into DrawTarget; the copies take their pages as arguments. None clips; the images draw
// nothing for a slot whose size does not fit its 100 pixels, and offsets are 16-bit, so
// nothing can reach outside its page.
#pragma once

#include <cstdint>

// An image in a fixed slot of 104 bytes: width, height, then width x height pixels row by row
// (at most 100). The slots of TileSet and FontGlyphs are these, loaded straight from files.
struct SpriteImage {
    uint16_t width;
    uint16_t height;
    uint8_t pixels[100];
};
static_assert(sizeof(SpriteImage) == 104, "a slot is 104 bytes, as in the files");

// True when the image has 1 to 100 pixels, so they lie inside its slot. The loaders refuse a
// file with any other record (a damaged file), and the images draw nothing for one.
bool FitsSlot(const SpriteImage& image);

// Sets every pixel of the rectangle (x1, y1)-(x2, y2) of DrawTarget to the colour.
void FillRect(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t colour);

// Draws a 4-connected staircase from one end point to the other, either order.
void DrawLine(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t colour);

// Copies the image into DrawTarget with its top-left pixel at (x, y), every pixel.
void PutImage(uint16_t x, uint16_t y, const SpriteImage& image);

// As PutImage, but pixels of value 0 leave the page as it is; used for font glyphs.
void PutImageMasked(uint16_t x, uint16_t y, const SpriteImage& image);

// Copies the rectangle to the same place on another page in 16-bit words (even widths only);
// shows a whole composed screen.
void CopyRect(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint16_t source,
              uint16_t destination);

// Copies the rectangle to the same place on another page byte by byte; small areas.
void CopyRectBytes(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint16_t source,
                   uint16_t destination);

// Copies the rectangle to (destinationX, destinationY) of the destination page; keeps and puts
// back the clean background strips of the counters.
void CopyRectTo(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint16_t destinationX,
                uint16_t destinationY, uint16_t source, uint16_t destination);
