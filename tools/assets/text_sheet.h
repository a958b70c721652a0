// The text sheets that the tiles and the glyphs are drawn in: bands, each a line of labels
// (one word a cell) and then a fixed number of rows, the cells side by side with one space
// between them. Blank lines between bands are skipped.
#pragma once

#include <string>
#include <vector>

namespace art {

struct SheetCell {
    std::string label;
    std::vector<std::string> rows; // each exactly the cell's width; '.' where a line ends early
};

// The cells of a sheet, band by band; what names the sheet in the error when a band is cut
// short.
std::vector<SheetCell> ReadSheet(const char* text, int cellWidth, int rows,
                                 const std::string& what);

} // namespace art
