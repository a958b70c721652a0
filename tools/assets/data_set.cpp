// The five data files and the art that makes each.
#include "art.h"

#include "platform/host/data_files.h"

namespace art {

// In the order of platform/host/data_files.h.
const DataFile DataFiles[5] = {
    {platform::DataFileNames[0], PaletteFile}, {platform::DataFileNames[1], TileFile},
    {platform::DataFileNames[2], FontFile},    {platform::DataFileNames[3], TitlePicture},
    {platform::DataFileNames[4], PlayPicture},
};

} // namespace art
