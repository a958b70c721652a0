/*
 * Writes rows of 8-bit pixels to an open file through libpng; both public functions lead to one
 * shared writer and differ only in colour type and the pixel size that goes with it.
 */
#include "platform/host/png_writer.h"

#include <png.h>

namespace platform::png {
namespace {

bool WritePixels(std::FILE* file, const uint8_t* pixels, uint32_t width, uint32_t height,
                 int colourType, size_t bytesPerPixel) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // libpng reports an error in the calls below by jumping back to this setjmp, which then
    // returns nonzero, so each such failure frees both structures here.
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t y = 0; y < height; ++y)
        png_write_row(png, pixels + static_cast<size_t>(y) * width * bytesPerPixel);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Bytes may still sit in the stream's buffer, so a full disk may show only at this flush.
    return std::fflush(file) == 0 && std::ferror(file) == 0;
}

} // namespace

bool WriteRgbPng(std::FILE* file, const uint8_t* rgb, uint32_t width, uint32_t height) {
    return WritePixels(file, rgb, width, height, PNG_COLOR_TYPE_RGB, 3);
}

bool WriteRgbaPng(std::FILE* file, const uint8_t* rgba, uint32_t width, uint32_t height) {
    return WritePixels(file, rgba, width, height, PNG_COLOR_TYPE_RGBA, 4);
}

} // namespace platform::png
