// The sheets' RGB image, the label font and the PNG file of a sheet.
#include "sheet.h"

#include "platform/host/display.h"
#include "platform/host/png_writer.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace sheet {
namespace {

// The label font, 3 x 5, as a text sheet: each character, then its five rows.
const char LabelSheet[] = R"(
0 ### 1 .#. 2 ##. 3 ##. 4 #.# 5 ### 6 .## 7 ### 8 ### 9 ###
  #.#   ##.   ..#   ..#   #.#   #..   #..   ..#   #.#   #.#
  #.#   .#.   .#.   .#.   ###   ##.   ###   .#.   ###   ###
  #.#   .#.   #..   ..#   ..#   ..#   #.#   .#.   #.#   ..#
  ###   ###   ###   ##.   ..#   ##.   ###   .#.   ###   ##.
A .#. B ##. C .## D ##. E ### F ### G .## H #.# I ### J ..#
  #.#   #.#   #..   #.#   #..   #..   #..   #.#   .#.   ..#
  ###   ##.   #..   #.#   ##.   ##.   #.#   ###   .#.   ..#
  #.#   #.#   #..   #.#   #..   #..   #.#   #.#   .#.   #.#
  #.#   ##.   .##   ##.   ###   #..   .##   #.#   ###   .#.
K #.# L #.. M #.# N ##. O .#. P ##. Q .#. R ##. S .## T ###
  #.#   #..   ###   #.#   #.#   #.#   #.#   #.#   #..   .#.
  ##.   #..   ###   #.#   #.#   ##.   #.#   ##.   .#.   .#.
  #.#   #..   #.#   #.#   #.#   #..   ##.   #.#   ..#   .#.
  #.#   ###   #.#   #.#   .#.   #..   .##   #.#   ##.   .#.
U #.# V #.# W #.# X #.# Y #.# Z ### . ... : ... - ... , ...
  #.#   #.#   #.#   #.#   #.#   ..#   ...   .#.   ...   ...
  #.#   #.#   ###   .#.   .#.   .#.   ...   ...   ###   ...
  #.#   #.#   ###   #.#   .#.   #..   ...   .#.   ...   .#.
  ###   .#.   #.#   #.#   .#.   ###   .#.   ...   ...   .#.
( .#. ) .#. / ..# x ... # #.# + ... = ... ? ##. ! .#. ' .#.
  #..   ..#   ..#   #.#   ###   .#.   ###   ..#   .#.   .#.
  #..   ..#   .#.   .#.   #.#   ###   ...   .#.   .#.   ...
  #..   ..#   #..   #.#   ###   .#.   ###   ...   ...   ...
  .#.   .#.   #..   ...   #.#   ...   ...   .#.   .#.   ...
)";

// One sign of the label font as bit rows: the L of the sheet becomes 4, 4, 4, 4, 7.
struct LabelGlyph {
    char character;
    uint8_t rows[5]; // three bits a row, the leftmost the highest
};

// Cuts the text sheet into lines, then reads them in bands of five. In a band's first line the
// cells start every 6 characters: the sign itself, a space, three pixels and a space before the
// next cell.
std::vector<LabelGlyph> ParseLabels() {
    std::vector<LabelGlyph> glyphs;
    std::vector<std::string> lines;
    // The raw string opens with a line break, which would otherwise count as an empty first line
    // and shift every band by one.
    const char* at = LabelSheet + 1;
    while (*at != '\0') {
        // The search always finds a line break because the sheet's last row ends in one; text
        // added after it without a break would give a null end.
        const char* end = std::strchr(at, '\n');
        lines.emplace_back(at, static_cast<size_t>(end - at));
        at = end + 1;
    }
    // Cells are counted on the band's first line alone, so its four other lines must be as long,
    // with dots kept up to the last cell.
    for (size_t band = 0; band + 5 <= lines.size(); band += 5)
        for (size_t column = 0; column + 5 <= lines[band].size(); column += 6) {
            LabelGlyph glyph{lines[band][column], {}};
            for (int row = 0; row < 5; ++row)
                for (int bit = 0; bit < 3; ++bit)
                    if (lines[band + row][column + 2 + bit] == '#')
                        glyph.rows[row] = static_cast<uint8_t>(glyph.rows[row] | 4 >> bit);
            glyphs.push_back(glyph);
        }
    return glyphs;
}

// Returns a pointer into a table parsed on the first call and never changed afterwards, so it
// stays valid.
const LabelGlyph* FindLabel(char c) {
    static const std::vector<LabelGlyph> glyphs = ParseLabels();
    // The exact character first (the small x is a sign of its own), then its capital.
    for (const LabelGlyph& glyph : glyphs)
        if (glyph.character == c) return &glyph;
    // The cast matters: toupper is undefined for negative values other than EOF, which a plain
    // char above 127 can be.
    char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const LabelGlyph& glyph : glyphs)
        if (glyph.character == upper) return &glyph;
    // A space ends up here, as the sheet has no cell for it.
    return nullptr;
}

} // namespace

// Both corners given to Fill are inclusive, hence the minus one; an image with no width or height
// gets an empty loop.
RgbImage::RgbImage(int width, int height, Colour background)
    : width(width), height(height), rgb(static_cast<size_t>(width) * height * 3) {
    Fill(0, 0, width - 1, height - 1, background);
}

// Points outside the image are dropped. The other drawing methods all end up here, so shapes and
// labels may hang over an edge without checks of their own.
void RgbImage::Put(int x, int y, Colour colour) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    // Three bytes a pixel, row by row: in an image 10 wide, (2, 1) starts at byte 36. Widening y
    // first keeps the product from overflowing an int.
    uint8_t* pixel = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    pixel[0] = colour.red;
    pixel[1] = colour.green;
    pixel[2] = colour.blue;
}

// Both corners belong to the rectangle, so equal corners paint one pixel and reversed ones paint
// nothing.
void RgbImage::Fill(int x1, int y1, int x2, int y2, Colour colour) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            Put(x, y, colour);
}

void RgbImage::Frame(int x1, int y1, int x2, int y2, Colour colour) {
    Fill(x1, y1, x2, y1, colour);
    Fill(x1, y2, x2, y2, colour);
    Fill(x1, y1, x1, y2, colour);
    Fill(x2, y1, x2, y2, colour);
}

void RgbImage::Paint(const files::Image& image, const std::vector<uint8_t>& palette, int x, int y,
                     int scale, bool transparentZero) {
    for (int row = 0; row < image.height; ++row)
        for (int column = 0; column < image.width; ++column) {
            uint8_t index = image.pixels[static_cast<size_t>(row) * image.width + column];
            if (transparentZero && index == 0) continue;
            // The inclusive end needs the minus one: at x 10 and scale 2, column 3 covers 16 to 17
            // and column 4 starts at 18.
            Fill(x + column * scale, y + row * scale, x + column * scale + scale - 1,
                 y + row * scale + scale - 1, FromPalette(palette, index));
        }
}

// (x, y) is the top left corner of the first character. Small letters appear as capitals, except
// x.
void RgbImage::Label(int x, int y, const std::string& text, Colour colour, int scale) {
    for (char c : text) {
        if (const LabelGlyph* glyph = FindLabel(c))
            for (int row = 0; row < 5; ++row)
                for (int bit = 0; bit < 3; ++bit)
                    if (glyph->rows[row] & (4 >> bit))
                        Fill(x + bit * scale, y + row * scale, x + bit * scale + scale - 1,
                             y + row * scale + scale - 1, colour);
        // Three pixels of glyph and one of gap. The step is taken for characters without a glyph
        // too, which is how a space leaves its blank.
        x += 4 * scale;
    }
}

// The last character has no gap after it: 4 characters take 15 pixels. For a scaled label,
// multiply the result by the scale.
int LabelWidth(const std::string& text) {
    return text.empty() ? 0 : static_cast<int>(text.size()) * 4 - 1;
}

// The palette must reach past the entry's three bytes, 768 bytes if any index may occur. The mask
// keeps each lookup within 0 to 63.
Colour FromPalette(const std::vector<uint8_t>& palette, uint8_t index) {
    const uint8_t* entry = &palette[index * 3];
    return {platform::SixBitToEightBit[entry[0] & 0x3F],
            platform::SixBitToEightBit[entry[1] & 0x3F],
            platform::SixBitToEightBit[entry[2] & 0x3F]};
}

// Opening the file empties one already at that path, so a failed write loses the earlier picture
// as well.
void WritePng(const RgbImage& image, const std::string& path, int scale) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error(path + ": cannot be created");
    int width = image.width * scale;
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * image.height * scale * 3);
    // Each output pixel copies the source pixel that its divided coordinates fall in: at scale 3,
    // output columns 6 to 8 all read source column 2.
    for (int y = 0; y < image.height * scale; ++y)
        for (int x = 0; x < width; ++x)
            std::memcpy(&rgb[(static_cast<size_t>(y) * width + x) * 3],
                        &image.rgb[(static_cast<size_t>(y / scale) * image.width + x / scale) * 3],
                        3);
    bool written = platform::png::WriteRgbPng(file, rgb.data(), static_cast<uint32_t>(width),
                                              static_cast<uint32_t>(image.height * scale));
    // The close comes first in the test so that it happens even after a failed write, and before
    // the removal. Its own result counts because buffered bytes may only reach the disk then.
    if (std::fclose(file) != 0 || !written) {
        std::remove(path.c_str()); // no half-written picture left behind
        throw std::runtime_error(path + ": cannot be written");
    }
}

// Takes the pixels at their final size, without scaling; rgba has to hold width x height x 4
// bytes, which is not checked here.
void WriteRgbaPng(int width, int height, const std::vector<uint8_t>& rgba,
                  const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error(path + ": cannot be created");
    bool written = platform::png::WriteRgbaPng(file, rgba.data(), static_cast<uint32_t>(width),
                                               static_cast<uint32_t>(height));
    if (std::fclose(file) != 0 || !written) {
        std::remove(path.c_str()); // no half-written picture left behind
        throw std::runtime_error(path + ": cannot be written");
    }
}

} // namespace sheet
