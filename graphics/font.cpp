/*
 * Loads glyph images from a font file and draws text with them from left to right. A character's
 * 1-based position in the alphabet table selects its glyph, so the file's records must follow the
 * order of that table. LoadFont has to run before text can appear: until then the glyphs have zero
 * size, which the masked drawing skips.
 */
#include "graphics/font.h"

#include "graphics/pages.h"
#include "platform/pc/checked_files.h"
#include "platform/pc/system.h"

#include <cstring>

// "ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÜabcdefghijklmnopqrstuvwxyzäöüß0123456789!?.:-," in code page 437.
const uint8_t FontAlphabet[FontGlyphCount] = {
    'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K',  'L',  'M',  'N',  'O',
    'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z',  0x8E, 0x99, 0x9A, 'a',
    'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l',  'm',  'n',  'o',  'p',
    'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z', 0x84, 0x94, 0x81, 0xE1, '0',
    '1', '2', '3', '4', '5', '6', '7', '8', '9', '!', '?',  '.',  ':',  '-',  ','};

SpriteImage FontGlyphs[FontGlyphCount + 1] = {};

namespace {

// The glyph of the small letter l, whose width a space advances by.
constexpr uint8_t SpaceWidthGlyph = 41;

// Searches the alphabet from the front; 0 can mean "not found" because glyphs count from 1. The
// letter 'a' is the 30th entry and gives 30.
uint8_t GlyphOf(uint8_t character) {
    for (uint8_t n = 1; n <= FontGlyphCount; ++n)
        if (FontAlphabet[n - 1] == character) return n;
    return 0;
}

} // namespace

void LoadFont(const char* fileName) {
    platform::FileHandle handle = platform::CheckedOpenForReading(fileName, "LoadFont");
    for (uint8_t n = 1; n <= FontGlyphCount; ++n) {
        SpriteImage& glyph = FontGlyphs[n];
        // The size comes first because it sets how many pixel bytes follow: a glyph of 8 by 10
        // takes 80.
        platform::CheckedRead(handle, &glyph.width, 2, "LoadFont", fileName);
        platform::CheckedRead(handle, &glyph.height, 2, "LoadFont", fileName);
        // A glyph that does not fit its slot would overrun it: a damaged file.
        if (!FitsSlot(glyph)) platform::RunError(platform::ErrorInvalidData, "LoadFont", fileName);
        platform::CheckedRead(handle, glyph.pixels,
                              static_cast<uint16_t>(glyph.width * glyph.height), "LoadFont",
                              fileName);
    }
    platform::CheckedClose(handle, "LoadFont", fileName);
}

void DrawText(uint16_t x, uint16_t y, const uint8_t* text, uint8_t length) {
    uint16_t pen = x;
    for (uint8_t i = 0; i < length; ++i) {
        uint8_t n = GlyphOf(text[i]);
        if (n >= 1) {
            PutImageMasked(pen, y, FontGlyphs[n]);
            pen = static_cast<uint16_t>(pen + (FontGlyphs[n].width & 0xFF));
        } else if (text[i] == ' ') {
            pen = static_cast<uint16_t>(pen + (FontGlyphs[SpaceWidthGlyph].width & 0xFF));
        }
    }
}

void DrawText(uint16_t x, uint16_t y, const char* text) {
    size_t length = std::strlen(text);
    // Capped before the cast to 8 bits: a text of 300 characters draws its first 255, where the
    // cast alone would leave 44.
    DrawText(x, y, reinterpret_cast<const uint8_t*>(text),
             static_cast<uint8_t>(length > 255 ? 255 : length));
}
