// The display arithmetic shared by the windowed backends.
#include "platform/host/display.h"

#include <cstring>

namespace platform {

// (c * 255 + 31) / 63: the nearest 8-bit value to each 6-bit step.
const uint8_t SixBitToEightBit[64] = {
    0,   4,   8,   12,  16,  20,  24,  28,  32,  36,  40,  45,  49,  53,  57,  61,
    65,  69,  73,  77,  81,  85,  89,  93,  97,  101, 105, 109, 113, 117, 121, 125,
    130, 134, 138, 142, 146, 150, 154, 158, 162, 166, 170, 174, 178, 182, 186, 190,
    194, 198, 202, 206, 210, 215, 219, 223, 227, 231, 235, 239, 243, 247, 251, 255,
};

// Takes one side of the output whole and derives the other from it. An output of 1920 x 1080 is
// wider than 4:3, so it gives {240, 0, 1440, 1080}.
DisplayRect AspectViewport(int32_t outputWidth, int32_t outputHeight) {
    if (outputWidth <= 0 || outputHeight <= 0) return DisplayRect{0, 0, 0, 0};
    // Width-limited unless the output is wider than 4:3, compared in integers exactly.
    int64_t width, height;
    if (static_cast<int64_t>(outputWidth) * 3 <= static_cast<int64_t>(outputHeight) * 4) {
        width = outputWidth;
        height = width * 3 / 4;
    } else {
        height = outputHeight;
        width = height * 4 / 3;
    }
    return DisplayRect{static_cast<int32_t>((outputWidth - width) / 2),
                       static_cast<int32_t>((outputHeight - height) / 2),
                       static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

// Starts from the largest k the width allows and lowers it until the rows fit too. For 1920 x
// 1080, k = 6 needs 1400 rows and k = 5 needs 1200, so k = 4 with 1000 rows is taken: {320, 40,
// 1280, 1000}.
DisplayRect SharpViewport(int32_t outputWidth, int32_t outputHeight) {
    auto rowsFor = [](int32_t across) { return (across * 6 + 2) / 5; }; // round(1.2 k)
    int32_t across = outputWidth / 320;
    while (across > 0 && 200 * rowsFor(across) > outputHeight)
        --across;
    if (across == 0) return AspectViewport(outputWidth, outputHeight);
    int32_t width = 320 * across, height = 200 * rowsFor(across);
    return DisplayRect{(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}

int32_t FirstWindowScale(int32_t usableWidth, int32_t usableHeight) {
    // Room for the window's frame and title bar, and a little desktop around it.
    int64_t byWidth = static_cast<int64_t>(usableWidth) * 9 / 10 / 320;
    int64_t byHeight = static_cast<int64_t>(usableHeight) * 9 / 10 / 240;
    // The tighter side decides: a usable 1920 x 1040 allows 5 by width but 3 by height, so the
    // scale is 3.
    int64_t scale = byWidth < byHeight ? byWidth : byHeight;
    return scale < 1 ? 1 : static_cast<int32_t>(scale);
}

namespace {

// One side's factor, rounded up so the enlarged picture is no smaller than the viewport: 1440 over
// 320 gives 5, a width of 1600.
int32_t CoveringFactor(int32_t viewport, int32_t source, int32_t maxTexture) {
    int32_t factor = viewport <= source ? 1 : (viewport + source - 1) / source;
    // The texture limit wins over covering the viewport: with a limit of 1024 the 5 above drops to
    // 3, and the smooth scale then has to enlarge. A limit below the source would give 0, which
    // the last line raises to 1.
    if (maxTexture > 0 && factor * source > maxTexture) factor = maxTexture / source;
    return factor < 1 ? 1 : factor;
}

} // namespace

void PrescaleFactors(int32_t viewportWidth, int32_t viewportHeight, int32_t maxTextureWidth,
                     int32_t maxTextureHeight, int32_t& factorX, int32_t& factorY) {
    factorX = CoveringFactor(viewportWidth, 320, maxTextureWidth);
    factorY = CoveringFactor(viewportHeight, 200, maxTextureHeight);
}

void BuildColourTable(const uint8_t* dacEntries, uint32_t out[256]) {
    for (int entry = 0; entry < 256; ++entry) {
        const uint8_t* rgb = dacEntries + entry * 3;
        // The mask keeps each index inside the 64 entries of SixBitToEightBit, whatever the top
        // two bits of a DAC byte hold.
        out[entry] = 0xFF000000u | static_cast<uint32_t>(SixBitToEightBit[rgb[0] & 0x3F]) << 16 |
                     static_cast<uint32_t>(SixBitToEightBit[rgb[1] & 0x3F]) << 8 |
                     SixBitToEightBit[rgb[2] & 0x3F];
    }
}

// Trims equal rows from the top and the bottom, then narrows the columns over the rows left.
// Differences at (10, 5) and (50, 7) alone give {10, 5, 41, 3}.
DisplayRect ChangedArea(const uint8_t* before, const uint8_t* after) {
    int32_t top = 0, bottom = 199;
    while (top <= bottom && std::memcmp(before + top * 320, after + top * 320, 320) == 0)
        ++top;
    if (top > bottom) return DisplayRect{0, 0, 0, 0};
    // Needs no bound of its own: row top is known to differ, so the loop stops there at the
    // latest.
    while (std::memcmp(before + bottom * 320, after + bottom * 320, 320) == 0)
        --bottom;
    // The bounds start crossed and only move outwards, so each row is searched just outside what
    // is already covered. Column 319 for left and column 0 for right are never tested, but these
    // starting values are already right if the only difference lies there.
    int32_t left = 319, right = 0;
    for (int32_t y = top; y <= bottom; ++y) {
        const uint8_t* a = before + y * 320;
        const uint8_t* b = after + y * 320;
        for (int32_t x = 0; x < left; ++x)
            if (a[x] != b[x]) {
                left = x;
                break;
            }
        for (int32_t x = 319; x > right; --x)
            if (a[x] != b[x]) {
                right = x;
                break;
            }
    }
    return DisplayRect{left, top, right - left + 1, bottom - top + 1};
}

namespace {

// The first output pixel whose sample is at or after picture pixel p, of size pixels, in an
// output of length pixels: the smallest o with o * size / length >= p.
int32_t FirstShowing(int32_t p, int32_t size, int32_t length) {
    // A division rounded up, in 64 bits for the product. With 320 columns over 1440 pixels, column
    // 1 first shows at pixel 5, since 4 * 320 / 1440 is still 0.
    return static_cast<int32_t>((static_cast<int64_t>(p) * length + size - 1) / size);
}

} // namespace

DisplayRect ScaledArea(const DisplayRect& view, const DisplayRect& part) {
    if (part.width <= 0 || part.height <= 0 || view.width <= 0 || view.height <= 0)
        return DisplayRect{view.x, view.y, 0, 0};
    // Both ends go through the same rounding, the far one as the first pixel past the part, so
    // neighbouring parts meet without a gap or an overlap. In a view narrower than the picture a
    // part can come out empty: at width 160, column 1 is skipped and gets width 0.
    int32_t left = FirstShowing(part.x, 320, view.width);
    int32_t right = FirstShowing(part.x + part.width, 320, view.width);
    int32_t top = FirstShowing(part.y, 200, view.height);
    int32_t bottom = FirstShowing(part.y + part.height, 200, view.height);
    return DisplayRect{view.x + left, view.y + top, right - left, bottom - top};
}

namespace {

// The nearest-neighbour copy of DrawScaled, for any picture whose pixel the lookup turns into
// a 32-bit one.
template <typename Pixel, typename Lookup>
void DrawScaledWith(const Pixel* picture, Lookup lookup, const DisplayRect& view,
                    const DisplayRect& area, uint8_t* out, int32_t pitch) {
    if (area.width <= 0 || area.height <= 0) return;
    // Sampling counts from the view's corner, not the area's, so a partial draw picks the same
    // picture pixels as a full one. The area must lie inside the view.
    int32_t firstX = area.x - view.x, firstY = area.y - view.y;
    // The picture column of the area's first output column, and the rest of its division, so
    // each next column steps on without dividing.
    int32_t startColumn = static_cast<int32_t>(static_cast<int64_t>(firstX) * 320 / view.width);
    int32_t startRest = static_cast<int32_t>(static_cast<int64_t>(firstX) * 320 % view.width);
    int32_t previousRow = -1;
    const uint8_t* previousLine = nullptr;
    for (int32_t y = 0; y < area.height; ++y) {
        int32_t row = static_cast<int32_t>(static_cast<int64_t>(firstY + y) * 200 / view.height);
        // The out pointer is the top left of the whole output, so the area's own position is added
        // here.
        uint8_t* line = out + static_cast<int64_t>(area.y + y) * pitch + area.x * 4;
        // An enlarged row repeats the one above it.
        if (row == previousRow) {
            // Copies the finished pixels instead of looking each one up again. The starting row of
            // -1 matches no real row, so previousLine is set before it is first used.
            std::memcpy(line, previousLine, static_cast<size_t>(area.width) * 4);
            continue;
        }
        const Pixel* source = picture + row * 320;
        uint32_t* pixel = reinterpret_cast<uint32_t*>(line);
        int32_t column = startColumn, rest = startRest;
        for (int32_t x = 0; x < area.width; ++x) {
            pixel[x] = lookup(source[column]);
            // Keeps column equal to (firstX + x) * 320 / view.width, with rest as the remainder.
            // At width 1440, rest runs 320, 640, 960, 1280, then 1600 wraps to 160 and column 1
            // begins at pixel 5.
            rest += 320;
            // A loop and not a single test, because a view narrower than 320 steps over several
            // columns for one pixel.
            while (rest >= view.width) {
                rest -= view.width;
                ++column;
            }
        }
        previousRow = row;
        previousLine = line;
    }
}

// "Paused" in letters of 5 x 7 cells, one row of bits a byte (bit 4 the leftmost cell).
constexpr int GlyphWidth = 5, GlyphHeight = 7;
// InPausedWord picks the row by the letter's place in the word, so the order here is the spelling,
// and the count of six must agree with PausedWordWidth.
const uint8_t PausedGlyphs[6][GlyphHeight] = {
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}, // P
    {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F}, // a
    {0x00, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0D}, // u
    {0x00, 0x00, 0x0F, 0x10, 0x0E, 0x01, 0x1E}, // s
    {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E}, // e
    {0x01, 0x01, 0x0D, 0x13, 0x11, 0x11, 0x0F}, // d
};

} // namespace

void DrawScaled(const uint8_t* picture, const uint32_t colours[256], const DisplayRect& view,
                const DisplayRect& area, uint8_t* out, int32_t pitch) {
    DrawScaledWith(
        picture, [colours](uint8_t index) { return colours[index]; }, view, area, out, pitch);
}

void DrawScaledPixels(const uint32_t* picture, const DisplayRect& view, const DisplayRect& area,
                      uint8_t* out, int32_t pitch) {
    DrawScaledWith(
        picture, [](uint32_t pixel) { return pixel; }, view, area, out, pitch);
}

// Works back from pixel to letter, cell and bit. Pixel (130, 100) is column 23, row 11 of the
// word, which is glyph 1, cell 1 across and 3 down.
bool InPausedWord(int32_t x, int32_t y) {
    int32_t column = x - PausedWordX, row = y - PausedWordY;
    if (column < 0 || row < 0 || column >= PausedWordWidth || row >= PausedWordHeight) return false;
    int32_t pitch = (GlyphWidth + 1) * PausedCellSize;
    int32_t glyph = column / pitch, cellX = column % pitch / PausedCellSize;
    // The sixth cell of each pitch is the gap between letters; without this test the shift below
    // would be negative.
    if (cellX >= GlyphWidth) return false;
    return (PausedGlyphs[glyph][row / PausedCellSize] >> (GlyphWidth - 1 - cellX) & 1) != 0;
}

// Each component is divided apart, so no remainder spills into its neighbour: 255 becomes 85. The
// incoming alpha is ignored and set to full.
uint32_t DimmedColour(uint32_t colour) {
    return 0xFF000000u | (colour >> 16 & 0xFF) / 3 << 16 | (colour >> 8 & 0xFF) / 3 << 8 |
           (colour & 0xFF) / 3;
}

// The word is laid in picture pixels before any scaling, so its letters grow with the picture when
// the result goes through DrawScaledPixels.
void ComposePausedPicture(const uint8_t* picture, const uint32_t colours[256],
                          uint32_t out[64000]) {
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 320; ++x) {
            out[y * 320 + x] =
                InPausedWord(x, y) ? 0xFFFFFFFFu : DimmedColour(colours[picture[y * 320 + x]]);
        }
}

} // namespace platform
