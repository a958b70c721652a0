#include "graphics/picture.h"

#include "graphics/pages.h"
#include "platform/pc/checked_files.h"
#include "platform/pc/system.h"

void LoadPicture(uint16_t x, uint16_t y, const char* fileName) {
    platform::FileHandle handle = platform::CheckedOpenForReading(fileName, "LoadPicture");
    uint16_t width = 0, height = 0;
    platform::CheckedRead(handle, &width, 2, "LoadPicture", fileName);
    platform::CheckedRead(handle, &height, 2, "LoadPicture", fileName);
    // A picture that would reach beyond the page is damaged: nothing the game ships does that,
    // and drawing it would wrap around the page.
    if (height != 0 && (static_cast<uint32_t>(x) + width > PageWidth ||
                        static_cast<uint32_t>(y) + height > PageHeight))
        platform::RunError(platform::ErrorInvalidData, "LoadPicture", fileName);
    uint8_t* page = PageBytes(DrawTarget);
    // Each row goes from the file straight into the page, one read per row.
    for (uint16_t row = 0; row < height; ++row)
        platform::CheckedRead(handle, page + PageWidth * (y + row) + x, width, "LoadPicture",
                              fileName);
    platform::CheckedClose(handle, "LoadPicture", fileName);
}
