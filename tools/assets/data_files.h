// Reading the five formats back from any file, for rendering: each reader checks what the game
// relies on and throws std::runtime_error with a message that names the file and the fault.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace files {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // palette indices, row by row
};

// 768 bytes of red, green, blue; longer files are read to 768 like the game does. Components
// above 63 keep their low six bits, as the VGA's colour registers do; aboveRange counts them.
std::vector<uint8_t> ReadPalette(const std::string& path, int& aboveRange);
// Tiles 1 to 23 (index 0 is tile 1).
std::vector<Image> ReadTiles(const std::string& path);
// Glyphs 1 to 75 (index 0 is glyph 1).
std::vector<Image> ReadFont(const std::string& path);
// A picture of any size; whether it fits the screen is the caller's concern.
Image ReadPicture(const std::string& path);

// A whole file; throws when it cannot be read.
std::vector<uint8_t> ReadBytes(const std::string& path);
// Writes a whole file; throws when it cannot be written.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace files
