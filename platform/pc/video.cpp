// The VGA as the video BIOS leaves it: the mode number, 64 KB of video memory and the DAC.
#include "platform/pc/video.h"

#include "platform/backend.h"
#include "platform/pc/pc_internal.h"

#include <cstring>

namespace platform {
namespace {

alignas(16) uint8_t Video[65536];
uint8_t Dac[256 * 3];
uint8_t Mode = TextMode;
// Goes up with every palette load or block write, so a changed value means Dac may differ. Writes
// to Video through the pointer leave it alone.
uint32_t Generation = 0;

// The BIOS's default 256-colour palette: the 16 EGA colours, 16 greys, 9 blocks of 24 hues
// (three intensities times three saturations) and 8 blacks.
void LoadDefaultPalette() {
    static const uint8_t Ega[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                       {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                       {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                       {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    static const uint8_t Greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    static const uint8_t Blocks[9][2] = {{63, 0},  {63, 31}, {63, 45}, {28, 0}, {28, 14},
                                         {28, 20}, {16, 0},  {16, 8},  {16, 11}};
    // The nine blocks end at entry 32 + 9 * 24 = 248, so this clearing is what makes the last 8
    // entries black.
    std::memset(Dac, 0, sizeof Dac);
    std::memcpy(Dac, Ega, sizeof Ega);
    for (int i = 0; i < 16; ++i)
        Dac[(16 + i) * 3] = Dac[(16 + i) * 3 + 1] = Dac[(16 + i) * 3 + 2] = Greys[i];
    int entry = 32;
    for (const auto& block : Blocks) {
        int high = block[0], low = block[1];
        // Five even levels from low to high, rounded down: the block {28, 14} gives 14, 17, 21,
        // 24, 28.
        int step[5];
        for (int s = 0; s < 5; ++s)
            step[s] = low + (high - low) * s / 4;
        // Around the colour wheel from blue through magenta, red, yellow, green and cyan.
        for (int hue = 0; hue < 24; ++hue) {
            // In each sector of four hues one component moves while the other two stay at high or
            // low. Position 4 is left to the next sector, so no hue appears twice. In the first
            // block, hue 5 is sector 1, position 1: blue is step[3] = 47, so entry 37 becomes 63,
            // 0, 47.
            int sector = hue / 4, pos = hue % 4;
            int r, g, b;
            switch (sector) {
            case 0:
                r = step[pos];
                g = low;
                b = high;
                break;
            case 1:
                r = high;
                g = low;
                b = step[4 - pos];
                break;
            case 2:
                r = high;
                g = step[pos];
                b = low;
                break;
            case 3:
                r = step[4 - pos];
                g = high;
                b = low;
                break;
            case 4:
                r = low;
                g = high;
                b = step[pos];
                break;
            default:
                r = low;
                g = step[4 - pos];
                b = high;
                break;
            }
            Dac[entry * 3] = static_cast<uint8_t>(r);
            Dac[entry * 3 + 1] = static_cast<uint8_t>(g);
            Dac[entry * 3 + 2] = static_cast<uint8_t>(b);
            ++entry;
        }
    }
}

} // namespace

uint8_t GetVideoMode() {
    return Mode;
}

// Clears the memory and reloads the palette for any mode number, even the current one. The backend
// is told last, when the new state is complete.
void SetVideoMode(uint8_t mode) {
    Mode = mode;
    std::memset(Video, 0, sizeof Video);
    LoadDefaultPalette();
    ++Generation;
    backend::VideoModeChanged(mode);
}

// Reads count * 3 bytes from triples. A count of 0 changes no entry but still raises Generation.
void SetDacBlock(uint16_t first, uint16_t count, const uint8_t* triples) {
    // The DAC has 256 entries of 6 bits per component.
    for (uint16_t i = 0; i < count; ++i) {
        // Runs past the end wrap: first 250 with count 10 sets 250 to 255, then 0 to 3.
        uint16_t entry = static_cast<uint16_t>((first + i) & 0xFF);
        for (int c = 0; c < 3; ++c)
            Dac[entry * 3 + c] = triples[i * 3 + c] & 0x3F;
    }
    ++Generation;
}

// Points at the live array, so later palette changes show through it.
const uint8_t* DacEntries() {
    return Dac;
}

uint8_t* VideoMemory() {
    return Video;
}

uint32_t DacGeneration() {
    return Generation;
}

// Same state as SetVideoMode(TextMode), but without notifying the backend.
void ResetVideo() {
    Mode = TextMode;
    std::memset(Video, 0, sizeof Video);
    LoadDefaultPalette();
    ++Generation;
}

} // namespace platform
