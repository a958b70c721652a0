// Text that a window draws over the game's picture, as it draws the paused picture: the
// settings screen's prompts and the notice of a faulty settings file. The game's own screen is
// never touched, so recordings and their pictures stay exact. The letters are the window's
// own, 5 x 8 picture pixels (capitals and digits in rows 0 to 6, descenders in row 7), and the
// window enlarges them with the picture, in full screen too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The most characters a line holds: 6 picture pixels a character, in 320 with a margin.
constexpr int32_t WindowTextLineLength = 52;

// The text as the lines a window shows: broken at each line end and, to fit
// WindowTextLineLength, at blanks (a word longer than a line is cut).
std::vector<std::string> WindowTextLines(std::string_view text);

// Where the lines stand: centred across and down, each 10 rows below the last, in a band of the
// whole width 5 rows larger on each side.
struct WindowTextPlace {
    int32_t bandTop, bandBottom; // the band's first and last row
    int32_t textTop;             // the first line's top row
};
WindowTextPlace PlaceWindowText(const std::vector<std::string>& lines);

// True when the picture pixel (x, y) is ink of a letter of the lines. Characters outside
// printable ASCII show as '?'.
bool InWindowText(const std::vector<std::string>& lines, int32_t x, int32_t y);

// The game's picture through the colour table with the lines over it, white on the band dimmed
// to a third; the rest of the picture as it is.
void ComposeWindowText(const uint8_t* picture, const uint32_t colours[256],
                       const std::vector<std::string>& lines, uint32_t out[64000]);

} // namespace platform
