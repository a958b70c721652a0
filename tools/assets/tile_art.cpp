// The tiles of "lev.dat" as a text sheet, 10 x 10 each: bands of tiles, each band a line of
// tile numbers and ten rows, one space between tiles. A hex digit 0 to F picks an entry of the
// tile's ramp (0 darkest); a dot is palette entry 0, the pure black the game fills the well
// with. Tiles 2 to 8 share one grid painted in each kind's block ramp (9 is the block's own
// colour, F nearly white), and so do their lit-up forms 9 to 15; 16 to 23 use the flash ramp.
#include "tile_art.h"

#include "art.h"
#include "text_sheet.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace art {
namespace {

const char Sheet[] = R"(
1          2-8        9-15       16         17
.......... CCCCCCCCCA FFFFFFFFFE FFFFFFFFFF CDDDDDDDDC
.......... CEDCBBBB96 FFFFFFFFEC FFFFFFFFFF DFFFFFFFFD
.......... CDBAA99985 FFEEEEEEDB FFFFFFFFFF DFFFFFFFFD
.......... CCA9999985 FFEDDDDDCB FFFFFFFFFF DFFFFFFFFD
.......... CBA9999985 FEDDDDDDCB FFFFFFFFFF DFFFFFFFFD
.......... CB99999985 FEDDDDDDCB FFFFFFFFFF DFFFFFFFFD
.......... CB99999885 FEDDDDDCCB FFFFFFFFFF DFFFFFFFFD
.......... CA99999875 FEDDDDCCBB FFFFFFFFFF DFFFFFFFFD
.......... C888888774 FECCCCCBBA FFFFFFFFFF DFFFFFFFFD
.......... A555555443 ECBBBBBAA9 EEEEEEEEEE CDDDDDDDDC

18         19         20         21         22         23
79AAAAAA97 3567777653 E.......1E .......... B........B ..........
9BDDDDDDB9 579BBBB975 .3455554.. .D......D. .......... ..........
ADEFFFFEDA 69CDEEDC96 .47999974. ....33.... .......... ..........
ADFFFFFFDA 7BDFFFFDB7 .59CEEC95. ...5AA5... ....33.... ..........
ADFFFFFFDA 7BEFFFFEB7 .59EFFE95. ..3AFFA3.. ...3883... ....22....
ADFFFFFFDA 7BEFFFFEB7 .59EFFE95. ..3AFFA3.. ...3883... ....22....
ADFFFFFFDA 7BDFFFFDB7 .59CEEC95. ...5AA5... ....33.... ..........
ADEFFFFEDA 69CDEEDC96 .47999974. ....33.... .......... ..........
9BDDDDDDB9 579BBBB975 ..455554.. .D......D. .......... ..........
79AAAAAA97 3567777653 E1......1E .......... B........B ..........
)";

struct SheetTile {
    int first, last; // the tiles that share this grid
    std::vector<std::string> rows;
};

std::vector<SheetTile> ParseSheet() {
    std::vector<SheetTile> tiles;
    for (const SheetCell& cell : ReadSheet(Sheet, TileSize, TileSize, "tile sheet")) {
        size_t dash = cell.label.find('-');
        int low = std::stoi(cell.label);
        int high = dash == std::string::npos ? low : std::stoi(cell.label.substr(dash + 1));
        tiles.push_back({low, high, cell.rows});
    }
    return tiles;
}

// The ramp a tile's digits index: its kind's block ramp for the blocks and their lit-up forms.
uint8_t RampOf(int tile) {
    if (tile >= 2 && tile <= 8) return BlockRamp(static_cast<uint8_t>(tile - 1));
    if (tile >= 9 && tile <= 15) return BlockRamp(static_cast<uint8_t>(tile - 8));
    return FlashRamp;
}

} // namespace

void TileImage(int tile, uint8_t pixels[TileSize * TileSize]) {
    static const std::vector<SheetTile> sheet = ParseSheet();
    for (const SheetTile& source : sheet) {
        if (tile < source.first || tile > source.last) continue;
        for (int y = 0; y < TileSize; ++y)
            for (int x = 0; x < TileSize; ++x) {
                char c = source.rows[y][x];
                if (c != '.' && !(c >= '0' && c <= '9') && !(c >= 'A' && c <= 'F'))
                    throw std::runtime_error("tile sheet: tile " + std::to_string(tile) +
                                             " has a '" + c + "', not a dot or hex digit");
                int shade = c <= '9' ? c - '0' : c - 'A' + 10;
                pixels[y * TileSize + x] =
                    c == '.' ? Black : static_cast<uint8_t>(RampOf(tile) + shade);
            }
        return;
    }
    throw std::runtime_error("tile sheet: no grid for tile " + std::to_string(tile));
}

Bytes TileFile() {
    // Record 0 is never read by the game; it is left empty.
    Bytes file(104, 0);
    for (int tile = 1; tile <= 23; ++tile) {
        uint8_t record[104] = {TileSize, 0, TileSize, 0};
        TileImage(tile, record + 4);
        file.insert(file.end(), record, record + sizeof record);
    }
    return file;
}

} // namespace art
