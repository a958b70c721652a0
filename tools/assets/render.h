// Sheets for looking at the five formats: the palette as a swatch, the tiles and the font as
// labelled sheets with samples as the game draws them, a picture as it is.
#pragma once

#include "data_files.h"
#include "sheet.h"

#include <cstdint>
#include <vector>

namespace sheet {

RgbImage RenderPalette(const std::vector<uint8_t>& palette, const std::string& title);
RgbImage RenderTiles(const std::vector<files::Image>& tiles, const std::vector<uint8_t>& palette,
                     const std::string& title);
RgbImage RenderFont(const std::vector<files::Image>& glyphs, const std::vector<uint8_t>& palette,
                    const std::string& title);
RgbImage RenderPicture(const files::Image& picture, const std::vector<uint8_t>& palette);

} // namespace sheet
