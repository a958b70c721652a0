// An RGB image for the rendered sheets, with a tiny label font of the tool's own (so that a
// sheet of a broken font still has readable labels), and writing one as a PNG.
#pragma once

#include "data_files.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sheet {

struct Colour {
    uint8_t red, green, blue;
};

struct RgbImage {
    int width;
    int height;
    std::vector<uint8_t> rgb;

    RgbImage(int width, int height, Colour background);
    void Put(int x, int y, Colour colour);
    void Fill(int x1, int y1, int x2, int y2, Colour colour);
    // A frame one pixel wide around the rectangle (x1, y1)-(x2, y2).
    void Frame(int x1, int y1, int x2, int y2, Colour colour);
    // Palette-index pixels through a palette of 6-bit triples, each pixel scale x scale;
    // with transparentZero, index 0 leaves the image as it is (as glyphs are drawn).
    void Paint(const files::Image& image, const std::vector<uint8_t>& palette, int x, int y,
               int scale, bool transparentZero);
    // A label in the 3 x 5 label font, 4 pixels a character, each pixel scale x scale.
    void Label(int x, int y, const std::string& text, Colour colour, int scale = 1);
};

// The width of a label in pixels at scale 1.
int LabelWidth(const std::string& text);

// A 6-bit VGA triple stretched to 8 bits, as the display shows it.
Colour FromPalette(const std::vector<uint8_t>& palette, uint8_t index);

// Writes the image as an 8-bit RGB PNG, scaled up by an integer factor; throws on failure.
void WritePng(const RgbImage& image, const std::string& path, int scale);

// Writes 8-bit red, green, blue, alpha pixels, row by row, as a PNG; throws on failure.
void WriteRgbaPng(int width, int height, const std::vector<uint8_t>& rgba, const std::string& path);

} // namespace sheet
