// PNG pictures of 8-bit RGB pixels, for the headless backend's screen captures and the asset
// tool's sheets. Neither the game nor the desktop links it.
#pragma once

#include <cstdint>
#include <cstdio>

namespace platform::png {

// Writes height rows of width RGB pixels (three bytes each, the top row first) as a PNG into an
// open file, which stays open; false when libpng or the file fails, the file then incomplete.
bool WriteRgbPng(std::FILE* file, const uint8_t* rgb, uint32_t width, uint32_t height);

// The same for red, green, blue and alpha, four bytes a pixel: the program's icons.
bool WriteRgbaPng(std::FILE* file, const uint8_t* rgba, uint32_t width, uint32_t height);

} // namespace platform::png
