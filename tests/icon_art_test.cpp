// The program's icon at every size: the same three pieces in the same places, each piece in one
// colour of its own, on a clear ground.
#include "icon_art.h"

#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <set>
#include <vector>

namespace {

// The picture as a player sees it, top row first: T above, the square below it, the J on the
// right, one gap.
const char* const Expected[4] = {
    ".T..",
    "TTTJ",
    "OO.J",
    "OOJJ",
};

TEST(IconArt, EverySizeShowsTheSamePiecesOnAClearGround) {
    std::vector<int> sizes(std::begin(art::IconSizes), std::end(art::IconSizes));
    sizes.insert(sizes.end(), std::begin(art::WebIconSizes), std::end(art::WebIconSizes));
    for (int size : sizes) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> pixels = art::IconPixels(size);
        ASSERT_EQ(pixels.size(), static_cast<size_t>(size) * size);
        auto pixel = [&](int x, int y) { return pixels[static_cast<size_t>(y) * size + x]; };
        for (uint8_t colour : {pixel(0, 0), pixel(size - 1, 0), pixel(size / 8, size / 8)})
            EXPECT_EQ(colour, 0) << "the top left cell and the corners are clear";
        // The middle of each cell: clear where no piece is, and one colour for each piece.
        std::array<std::set<uint8_t>, 3> colours;
        int grid = size / 40 >= 2 ? 40 * (size / 40) : size / 4 * 4;
        int margin = (size - grid) / 2;
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column) {
                auto centre = pixel(margin + column * grid / 4 + grid / 8,
                                    margin + row * grid / 4 + grid / 8);
                char piece = Expected[row][column];
                if (piece == '.') {
                    EXPECT_EQ(centre, 0) << row << "," << column;
                    continue;
                }
                EXPECT_NE(centre, 0) << row << "," << column;
                colours[piece == 'T' ? 0 : piece == 'O' ? 1 : 2].insert(centre);
            }
        std::set<uint8_t> all;
        for (const auto& piece : colours) {
            EXPECT_EQ(piece.size(), 1u) << "a piece is one colour";
            all.insert(piece.begin(), piece.end());
        }
        EXPECT_EQ(all.size(), 3u) << "the pieces differ";
    }
}

} // namespace
