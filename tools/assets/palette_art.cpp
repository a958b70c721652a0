// The palette "klotzo.pal", typed in as ramps: each line fills count entries from first on with
// an even blend from one colour to another (count 1 sets one entry). Change a colour here and
// rebuild; the tiles, the font and the pictures take their colours from these entries.
#include "art.h"

namespace art {
namespace {

struct Ramp {
    uint8_t first;
    uint8_t count;
    Rgb from;
    Rgb to;
};

// Components 0 to 63 (the VGA's six bits).
const Ramp Ramps[] = {
    // 0 to 15: the PC's sixteen colours. The game fills with 0 and draws its frames and the
    // name-entry cursor in 15.
    {0, 1, {0, 0, 0}, {0, 0, 0}},
    {1, 1, {0, 0, 42}, {0, 0, 42}},
    {2, 1, {0, 42, 0}, {0, 42, 0}},
    {3, 1, {0, 42, 42}, {0, 42, 42}},
    {4, 1, {42, 0, 0}, {42, 0, 0}},
    {5, 1, {42, 0, 42}, {42, 0, 42}},
    {6, 1, {42, 21, 0}, {42, 21, 0}},
    {7, 1, {42, 42, 42}, {42, 42, 42}},
    {8, 1, {21, 21, 21}, {21, 21, 21}},
    {9, 1, {21, 21, 63}, {21, 21, 63}},
    {10, 1, {21, 63, 21}, {21, 63, 21}},
    {11, 1, {21, 63, 63}, {21, 63, 63}},
    {12, 1, {63, 21, 21}, {63, 21, 21}},
    {13, 1, {63, 21, 63}, {63, 21, 63}},
    {14, 1, {63, 63, 21}, {63, 63, 21}},
    {15, 1, {63, 63, 63}, {63, 63, 63}},

    // 16 to 127: the seven block colours, 16 entries each: dark to the colour (entries 0 to 9),
    // then on toward white for the lit-up tiles (10 to 15).
    // Kind 1, tile 2: red.
    {16, 10, {9, 1, 2}, {56, 9, 8}},
    {26, 6, {61, 20, 16}, {63, 52, 48}},
    // Kind 2, tile 3: green.
    {32, 10, {1, 8, 2}, {12, 50, 10}},
    {42, 6, {24, 58, 20}, {54, 63, 50}},
    // Kind 3, tile 4: blue.
    {48, 10, {1, 2, 10}, {10, 22, 60}},
    {58, 6, {22, 34, 63}, {50, 56, 63}},
    // Kind 4, tile 5: orange.
    {64, 10, {9, 4, 0}, {62, 32, 4}},
    {74, 6, {63, 42, 14}, {63, 58, 44}},
    // Kind 5, tile 6: cyan.
    {80, 10, {0, 7, 9}, {6, 48, 56}},
    {90, 6, {20, 56, 62}, {50, 63, 63}},
    // Kind 6, tile 7: purple.
    {96, 10, {6, 1, 9}, {42, 12, 56}},
    {106, 6, {50, 26, 62}, {60, 50, 63}},
    // Kind 7, tile 8: yellow.
    {112, 10, {8, 7, 0}, {60, 52, 6}},
    {122, 6, {63, 58, 22}, {63, 63, 50}},

    // 128 to 143: the flash of a cleared row, black through ice blue to white.
    {128, 6, {0, 0, 0}, {10, 18, 34}},
    {134, 10, {16, 28, 46}, {63, 63, 63}},

    // 144 to 159: the font. 144 to 147 the drop shadow, 148 to 159 the letters from the
    // orange of their foot up to the pale yellow of their top.
    {144, 4, {6, 2, 0}, {18, 8, 1}},
    {148, 6, {50, 20, 2}, {62, 42, 6}},
    {154, 6, {63, 48, 10}, {63, 63, 44}},

    // 160 to 191: the night sky, from deep blue at the top to violet at the horizon.
    {160, 16, {0, 0, 6}, {4, 3, 16}},
    {176, 16, {5, 3, 17}, {18, 6, 24}},

    // 192 to 223: blue-grey steel for panels and frames, dark to light.
    {192, 16, {1, 2, 6}, {14, 17, 26}},
    {208, 16, {16, 19, 28}, {50, 54, 62}},

    // 224 to 239: the stone of the play screen's wall.
    {224, 16, {3, 2, 7}, {22, 19, 30}},

    // 240 to 255: warm glow, dark red to pale gold.
    {240, 8, {12, 2, 6}, {48, 14, 16}},
    {248, 8, {54, 22, 14}, {63, 56, 36}},
};

uint8_t Blend(uint8_t from, uint8_t to, int step, int steps) {
    if (steps <= 1) return from;
    return static_cast<uint8_t>((from * (steps - 1 - step) + to * step + (steps - 1) / 2) /
                                (steps - 1));
}

} // namespace

std::vector<Rgb> PaletteEntries() {
    std::vector<Rgb> entries(256, Rgb{0, 0, 0});
    for (const Ramp& ramp : Ramps)
        for (int i = 0; i < ramp.count; ++i)
            entries[ramp.first + i] = {Blend(ramp.from.red, ramp.to.red, i, ramp.count),
                                       Blend(ramp.from.green, ramp.to.green, i, ramp.count),
                                       Blend(ramp.from.blue, ramp.to.blue, i, ramp.count)};
    return entries;
}

Bytes PaletteFile() {
    Bytes file;
    for (const Rgb& entry : PaletteEntries())
        file.insert(file.end(), {entry.red, entry.green, entry.blue});
    return file;
}

} // namespace art
