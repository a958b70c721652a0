// The bitmap font "yellow.fnx" of 75 coloured glyphs, and text drawing with it.
#pragma once

#include "graphics/primitives.h"

#include <cstdint>

// The 75 characters of the font in code page 437; the n-th is drawn with glyph n.
constexpr uint8_t FontGlyphCount = 75;
extern const uint8_t FontAlphabet[FontGlyphCount];

// Glyphs 1 to 75 at indices 1 to 75 (there is no glyph 0); pixel value 0 is transparent.
extern SpriteImage FontGlyphs[FontGlyphCount + 1];

// Reads the 75 glyph records of a font file into FontGlyphs.
void LoadFont(const char* fileName);

// Draws code page 437 text into DrawTarget, the first glyph's top-left pixel at (x, y);
// characters outside the alphabet draw nothing, the space advances by glyph 41's width.
void DrawText(uint16_t x, uint16_t y, const uint8_t* text, uint8_t length);

// The same for a NUL-terminated text of at most 255 characters.
void DrawText(uint16_t x, uint16_t y, const char* text);
