// The five data files and the art that makes each.
#include "art.h"

namespace art {

const DataFile DataFiles[5] = {
    {"klotzo.pal", PaletteFile}, {"lev.dat", TileFile},        {"yellow.fnx", FontFile},
    {"hint1.vpc", PlayPicture},  {"klotzo.vpc", TitlePicture},
};

} // namespace art
