/*
 * Cuts a drawn text sheet into cells: a label line adds a band's empty cells, and the rows after
 * it are sliced by column and appended to those same cells.
 */
#include "text_sheet.h"

#include <sstream>
#include <stdexcept>

namespace art {

std::vector<SheetCell> ReadSheet(const char* text, int cellWidth, int rows,
                                 const std::string& what) {
    std::vector<SheetCell> cells;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Only between bands: an empty line inside a band counts as a row and becomes all dots.
        if (line.empty()) continue;
        size_t first = cells.size();
        std::istringstream labels(line);
        for (std::string label; labels >> label;)
            cells.push_back({label, {}});
        for (int row = 0; row < rows; ++row) {
            if (!std::getline(in, line)) throw std::runtime_error(what + ": a band is cut short");
            for (size_t k = first; k < cells.size(); ++k) {
                // At cellWidth 10 the band's third cell starts at column 2 * 11 = 22.
                size_t column = (k - first) * static_cast<size_t>(cellWidth + 1);
                // substr throws if it starts past the line's end, hence the test first.
                std::string part = column < line.size() ? line.substr(column, cellWidth) : "";
                part.resize(static_cast<size_t>(cellWidth), '.');
                cells[k].rows.push_back(part);
            }
        }
    }
    return cells;
}

} // namespace art
