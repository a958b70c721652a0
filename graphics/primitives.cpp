#include "graphics/primitives.h"

#include "graphics/pages.h"

#include <cstdint>
#include <cstring>

namespace {

// A run of bytes at a 16-bit offset wraps inside its page, as in a real-mode segment; whole
// runs that do not wrap (all of the game's) go in one block move.
void CopyRun(uint8_t* to, uint16_t toOffset, const uint8_t* from, uint16_t fromOffset,
             uint16_t count) {
    if (toOffset + count <= 65536 && fromOffset + count <= 65536) {
        std::memmove(to + toOffset, from + fromOffset, count);
        return;
    }
    for (uint16_t i = 0; i < count; ++i)
        to[static_cast<uint16_t>(toOffset + i)] = from[static_cast<uint16_t>(fromOffset + i)];
}

void FillRun(uint8_t* page, uint16_t offset, uint8_t colour, uint16_t count) {
    if (offset + count <= 65536) {
        std::memset(page + offset, colour, count);
        return;
    }
    for (uint16_t i = 0; i < count; ++i)
        page[static_cast<uint16_t>(offset + i)] = colour;
}

uint16_t OffsetOf(uint16_t x, uint16_t y) {
    return static_cast<uint16_t>(PageWidth * y + x);
}

// The most whole rows that one run of at most 65535 bytes holds.
constexpr uint16_t WholeRowsInARun = 65535 / PageWidth;

// True when the bytes at the two places overlap without being the same: a copy within a page
// to another row, which must go row by row, top row first, as the PC copied it.
bool Overlap(const uint8_t* to, const uint8_t* from, uint32_t count) {
    auto a = reinterpret_cast<uintptr_t>(to), b = reinterpret_cast<uintptr_t>(from);
    return a != b && a < b + count && b < a + count;
}

// The copies: rows of a length from one page offset to another, each a block move. Whole rows
// lie end to end and go in one run, which wraps in the page just as the rows one by one would.
void CopyRows(uint16_t source, uint16_t fromOffset, uint16_t destination, uint16_t toOffset,
              uint16_t length, uint16_t rows) {
    const uint8_t* from = PageBytes(source);
    uint8_t* to = PageBytes(destination);
    uint32_t whole = static_cast<uint32_t>(rows) * PageWidth;
    if (length == PageWidth && rows <= WholeRowsInARun &&
        !Overlap(to + toOffset, from + fromOffset, whole)) {
        CopyRun(to, toOffset, from, fromOffset, static_cast<uint16_t>(rows * PageWidth));
        return;
    }
    for (uint16_t r = 0; r < rows; ++r) {
        CopyRun(to, toOffset, from, fromOffset, length);
        fromOffset = static_cast<uint16_t>(fromOffset + PageWidth);
        toOffset = static_cast<uint16_t>(toOffset + PageWidth);
    }
}

} // namespace

bool FitsSlot(const SpriteImage& image) {
    uint32_t pixels = static_cast<uint32_t>(image.width) * image.height;
    return pixels != 0 && pixels <= sizeof image.pixels;
}

void FillRect(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t colour) {
    uint8_t* page = PageBytes(DrawTarget);
    uint16_t offset = OffsetOf(x1, y1);
    uint16_t length = static_cast<uint16_t>(x2 - x1 + 1);
    uint16_t rows = static_cast<uint16_t>(y2 - y1 + 1);
    // Whole rows lie end to end: one run for all of them, as long as it is shorter than a page.
    if (length == PageWidth && rows <= WholeRowsInARun) {
        FillRun(page, offset, colour, static_cast<uint16_t>(rows * PageWidth));
        return;
    }
    for (uint16_t r = 0; r < rows; ++r) {
        FillRun(page, offset, colour, length);
        offset = static_cast<uint16_t>(offset + PageWidth);
    }
}

void DrawLine(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t colour) {
    if (x2 < x1) {
        uint16_t t = x1;
        x1 = x2;
        x2 = t;
        t = y1;
        y1 = y2;
        y2 = t;
    }
    int16_t dx = static_cast<int16_t>(x2 - x1);
    int16_t dy = static_cast<int16_t>(y2 > y1 ? y2 - y1 : y1 - y2);
    int16_t ystep = y2 > y1 ? 1 : -1;
    int16_t e = dx == 0 ? -1 : 0;
    uint16_t x = x1, y = y1;
    uint8_t* page = PageBytes(DrawTarget);
    for (;;) {
        page[OffsetOf(x, y)] = colour;
        if (e < 0) {
            if (y == y2) return;
            y = static_cast<uint16_t>(y + ystep);
            e = static_cast<int16_t>(e + dx);
        } else {
            if (x == x2) return;
            ++x;
            e = static_cast<int16_t>(e - dy);
        }
    }
}

void PutImage(uint16_t x, uint16_t y, const SpriteImage& image) {
    if (!FitsSlot(image)) return;
    uint8_t* page = PageBytes(DrawTarget);
    uint16_t offset = OffsetOf(x, y);
    const uint8_t* pixels = image.pixels;
    for (uint16_t r = 0; r < image.height; ++r) {
        CopyRun(page, offset, pixels, 0, image.width);
        pixels += image.width;
        offset = static_cast<uint16_t>(offset + PageWidth);
    }
}

void PutImageMasked(uint16_t x, uint16_t y, const SpriteImage& image) {
    if (!FitsSlot(image)) return;
    uint8_t* page = PageBytes(DrawTarget);
    uint16_t offset = OffsetOf(x, y);
    const uint8_t* pixels = image.pixels;
    for (uint16_t r = 0; r < image.height; ++r) {
        for (uint16_t i = 0; i < image.width; ++i)
            if (pixels[i] != 0) page[static_cast<uint16_t>(offset + i)] = pixels[i];
        pixels += image.width;
        offset = static_cast<uint16_t>(offset + PageWidth);
    }
}

void CopyRect(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint16_t source,
              uint16_t destination) {
    // Whole 16-bit words: every call has an even width.
    uint16_t bytes = static_cast<uint16_t>((static_cast<uint16_t>(x2 - x1 + 1) / 2) * 2);
    CopyRows(source, OffsetOf(x1, y1), destination, OffsetOf(x1, y1), bytes,
             static_cast<uint16_t>(y2 - y1 + 1));
}

void CopyRectBytes(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint16_t source,
                   uint16_t destination) {
    CopyRows(source, OffsetOf(x1, y1), destination, OffsetOf(x1, y1),
             static_cast<uint16_t>(x2 - x1 + 1), static_cast<uint16_t>(y2 - y1 + 1));
}

void CopyRectTo(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint16_t destinationX,
                uint16_t destinationY, uint16_t source, uint16_t destination) {
    CopyRows(source, OffsetOf(x1, y1), destination, OffsetOf(destinationX, destinationY),
             static_cast<uint16_t>(x2 - x1 + 1), static_cast<uint16_t>(y2 - y1 + 1));
}
