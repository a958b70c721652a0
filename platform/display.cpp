// The display arithmetic shared by the windowed backends.
#include "platform/display.h"

namespace platform {

// (c * 255 + 31) / 63: the nearest 8-bit value to each 6-bit step.
const uint8_t SixBitToEightBit[64] = {
    0,   4,   8,   12,  16,  20,  24,  28,  32,  36,  40,  45,  49,  53,  57,  61,
    65,  69,  73,  77,  81,  85,  89,  93,  97,  101, 105, 109, 113, 117, 121, 125,
    130, 134, 138, 142, 146, 150, 154, 158, 162, 166, 170, 174, 178, 182, 186, 190,
    194, 198, 202, 206, 210, 215, 219, 223, 227, 231, 235, 239, 243, 247, 251, 255,
};

// Fits the largest 4:3 rectangle into the output and centres it, leaving bars on two sides at
// most. An output of 1920x1080 gives 5760 > 4320, so the height rules: 1080 high, 1440 wide, 240
// from the left. An output without area gives an empty rectangle.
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

// Whole multiples of 320x240, the 4:3 shape of the picture, that fit in nine tenths of the usable
// area. For 1920x1040 the width allows 1728 / 320 = 5 and the height 936 / 240 = 3, so the scale
// is 3.
int32_t FirstWindowScale(int32_t usableWidth, int32_t usableHeight) {
    // Room for the window's frame and title bar, and a little desktop around it.
    int64_t byWidth = static_cast<int64_t>(usableWidth) * 9 / 10 / 320;
    int64_t byHeight = static_cast<int64_t>(usableHeight) * 9 / 10 / 240;
    int64_t scale = byWidth < byHeight ? byWidth : byHeight;
    // Never below 1, even where a 320x240 window does not fit.
    return scale < 1 ? 1 : static_cast<int32_t>(scale);
}

namespace {

// The smallest whole factor that makes source cover the viewport, by rounding up: 1440 over 320
// gives 5. A maxTexture of 1024 cuts that to 3; a limit of 0 or less means no limit.
int32_t CoveringFactor(int32_t viewport, int32_t source, int32_t maxTexture) {
    int32_t factor = viewport <= source ? 1 : (viewport + source - 1) / source;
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
        // The mask keeps each index within the 64 entries of the table. The result is opaque, laid
        // out as 0xAARRGGBB.
        out[entry] = 0xFF000000u | static_cast<uint32_t>(SixBitToEightBit[rgb[0] & 0x3F]) << 16 |
                     static_cast<uint32_t>(SixBitToEightBit[rgb[1] & 0x3F]) << 8 |
                     SixBitToEightBit[rgb[2] & 0x3F];
    }
}

} // namespace platform
