// The video BIOS (interrupt 10h) and the VGA's colour registers. What is written to the video
// segment shows on the display; the backend decides how.
#pragma once

#include <cstdint>

namespace platform {

// BIOS mode numbers the game meets: the colour text mode and the 320 x 200 x 256 mode.
constexpr uint8_t TextMode = 0x03;
constexpr uint8_t GraphicsMode320x200 = 0x13;

// Function 0Fh: the current video mode.
uint8_t GetVideoMode();

// Function 00h: sets a mode. Mode 13h clears the video memory to 0 and loads the BIOS's
// default palette.
void SetVideoMode(uint8_t mode);

// Function 10h/12h: sets count DAC entries from first on, from red, green, blue triples; the
// DAC keeps the low six bits of each byte.
void SetDacBlock(uint16_t first, uint16_t count, const uint8_t* triples);

// The 256 DAC entries as they stand, three 6-bit components each; for backends and tests.
const uint8_t* DacEntries();

} // namespace platform
