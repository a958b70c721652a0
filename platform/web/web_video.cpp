// The picture: palette indices through a colour table into RGBA pixels, handed to the page
// whenever something changed; the page enlarges it by whole factors and the browser scales it
// smoothly into a 4:3 rectangle with black bars, the desktop's sharp look.
#include "platform/web/web_video.h"

#include "platform/backend.h"
#include "platform/host/display.h"
#include "platform/pc/video.h"
#include "platform/web/web_page.h"

#include <cstring>

namespace platform::web {
namespace {

constexpr int PictureBytes = 320 * 200;

uint8_t Shown[PictureBytes];
uint32_t ShownGeneration = 0;
bool ShownValid = false;
uint32_t Pixels[PictureBytes];

} // namespace

void PresentIfChanged() {
    if (GetVideoMode() != GraphicsMode320x200) return;
    const uint8_t* picture = VideoMemory();
    bool sameColours = ShownValid && ShownGeneration == DacGeneration();
    // With the same colours only the part that changed goes to the canvas: a moving piece is a
    // few hundred pixels, not 64000.
    DisplayRect part = sameColours ? ChangedArea(Shown, picture) : DisplayRect{0, 0, 320, 200};
    if (part.width == 0) return;
    uint32_t colours[256];
    BuildColourTable(DacEntries(), colours);
    // ARGB to the canvas's bytes R, G, B, A, which a little-endian word holds as ABGR.
    for (uint32_t& colour : colours)
        colour = (colour & 0xFF00FF00u) | (colour >> 16 & 0xFFu) | (colour & 0xFFu) << 16;
    for (int32_t y = part.y; y < part.y + part.height; ++y)
        for (int32_t x = part.x; x < part.x + part.width; ++x)
            Pixels[y * 320 + x] = colours[picture[y * 320 + x]];
    std::memcpy(Shown, picture, PictureBytes);
    ShownGeneration = DacGeneration();
    ShownValid = true;
    web_present(reinterpret_cast<const uint8_t*>(Pixels), part.x, part.y, part.width, part.height);
}

void UpdateLayout() {
    int32_t size[2];
    web_output_size(size);
    DisplayRect view = AspectViewport(size[0], size[1]);
    int32_t factorX, factorY;
    PrescaleFactors(view.width, view.height, 0, 0, factorX, factorY);
    web_set_layout(view.x, view.y, view.width, view.height, factorX, factorY);
}

void FollowVideoMode(uint8_t mode) {
    bool graphics = mode == GraphicsMode320x200;
    if (graphics) UpdateLayout();
    ShownValid = false;
    web_show_graphics(graphics ? 1 : 0);
    PresentIfChanged();
}

} // namespace platform::web
