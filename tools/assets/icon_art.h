// The program's icon: three of the game's pieces, a T, a square and a J, locked together in a
// four-by-four box with one gap, on a transparent ground. The menu's icons and the window's
// icon are this picture.
#pragma once

#include <cstdint>
#include <vector>

namespace art {

// The sizes of the desktop's icon theme that the package installs, in pixels.
constexpr int IconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The sizes the web edition's manifest and page name: the tab's icon, the home screen's of
// phones (180 for those that read the page's own link, 192 and 512 for the manifest's).
constexpr int WebIconSizes[] = {32, 180, 192, 512};

// The size of the picture the desktop program sets as its window's icon.
constexpr int WindowIconSize = 64;

// The icon at size x size pixels (8 to 512), palette indices row by row; 0 is the clear ground
// around the pieces. Small sizes draw each cell as a bevelled block of its own size; from 80
// pixels on the cells are the game's 10 x 10 tiles, enlarged.
std::vector<uint8_t> IconPixels(int size);

} // namespace art
