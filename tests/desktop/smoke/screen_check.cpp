// Checks a screenshot of QUIBBO's window (an X window dump from xwd) against a picture file and
// the palette: how many of the 320 x 200 VGA pixels show the picture's colour where the 4:3
// viewport puts them. Used by the desktop smoke test.
//
// Usage: quibbo_screen_check SHOT.xwd PALETTE.pal PICTURE.vpc MIN MAX [WORDS]
// WORDS: the picture is expected with these words over it, as the window draws them
// (platform/host/window_text.h), and the letters must match on their own as well.
// Prints the window's size and the share of matching pixels; exits 0 when the share lies from
// MIN to MAX (fractions), 1 when not, 2 when a file cannot be read.
#include "platform/host/display.h"
#include "platform/host/window_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> ReadAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

uint32_t BigEndian32(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
           static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

struct Shot {
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> rgb; // 0xRRGGBB per pixel
};

int MaskShift(uint32_t mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// A ZPixmap dump of a TrueColor window with 32 bits per pixel, as xwd makes of a 24-bit screen.
bool ReadXwd(const char* path, Shot& shot, std::string& why) {
    std::vector<uint8_t> bytes = ReadAll(path);
    if (bytes.size() < 100) return why = "too short for a window dump", false;
    auto field = [&](int index) { return BigEndian32(bytes, static_cast<size_t>(index) * 4); };
    uint32_t headerSize = field(0), version = field(1), format = field(2);
    uint32_t width = field(4), height = field(5), byteOrder = field(7), bitsPerPixel = field(11);
    uint32_t bytesPerLine = field(12), redMask = field(14), greenMask = field(15),
             blueMask = field(16), colours = field(19);
    if (version != 7 || format != 2 || bitsPerPixel != 32)
        return why = "not a 32-bit ZPixmap window dump", false;
    size_t start = headerSize + static_cast<size_t>(colours) * 12;
    if (bytes.size() < start + static_cast<size_t>(bytesPerLine) * height)
        return why = "the dump ends early", false;
    shot.width = width;
    shot.height = height;
    shot.rgb.resize(static_cast<size_t>(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            size_t at = start + static_cast<size_t>(y) * bytesPerLine + x * 4;
            uint32_t value = byteOrder == 0 ? static_cast<uint32_t>(bytes[at]) |
                                                  bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                                  static_cast<uint32_t>(bytes[at + 3]) << 24
                                            : BigEndian32(bytes, at);
            uint32_t r = (value & redMask) >> MaskShift(redMask);
            uint32_t g = (value & greenMask) >> MaskShift(greenMask);
            uint32_t b = (value & blueMask) >> MaskShift(blueMask);
            shot.rgb[static_cast<size_t>(y) * width + x] = r << 16 | g << 8 | b;
        }
    }
    return true;
}

int Distance(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int d =
            std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        if (d > worst) worst = d;
    }
    return worst;
}

} // namespace

int main(int argc, char** argv) {
    // --output WxH: the window drew for an output of this size, of which the dump holds the top
    // left (a full-screen window where no window manager gives it the screen).
    int32_t outputWidth = 0, outputHeight = 0;
    if (argc > 2 && std::string(argv[1]) == "--output") {
        if (std::sscanf(argv[2], "%dx%d", &outputWidth, &outputHeight) != 2) return 2;
        argc -= 2;
        argv += 2;
    }
    if (argc != 6 && argc != 7) {
        std::fprintf(stderr,
                     "usage: %s [--output WxH] SHOT.xwd PALETTE.pal PICTURE.vpc MIN MAX [WORDS]\n",
                     argv[0]);
        return 2;
    }
    Shot shot;
    std::string why;
    if (!ReadXwd(argv[1], shot, why)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], why.c_str());
        return 2;
    }
    std::vector<uint8_t> palette = ReadAll(argv[2]);
    std::vector<uint8_t> picture = ReadAll(argv[3]);
    if (palette.size() < 768 || picture.size() < 4) {
        std::fprintf(stderr, "cannot read the palette or the picture\n");
        return 2;
    }
    uint32_t pictureWidth = picture[0] | picture[1] << 8,
             pictureHeight = picture[2] | picture[3] << 8;
    if (pictureWidth > 320 || pictureHeight > 200 ||
        picture.size() < 4 + static_cast<size_t>(pictureWidth) * pictureHeight) {
        std::fprintf(stderr, "%s is not a picture that fits the screen\n", argv[3]);
        return 2;
    }
    // The picture as the window shows it: through the DAC and, given words, with the words
    // over it as the window draws them.
    uint32_t colours[256];
    platform::BuildColourTable(palette.data(), colours);
    std::vector<uint8_t> screen(64000, 0);
    for (uint32_t y = 0; y < pictureHeight; ++y)
        for (uint32_t x = 0; x < pictureWidth; ++x)
            screen[y * 320 + x] = picture[4 + y * pictureWidth + x];
    std::vector<uint32_t> shown(64000);
    std::vector<std::string> lines;
    if (argc == 7) lines = platform::WindowTextLines(argv[6]);
    if (!lines.empty())
        platform::ComposeWindowText(screen.data(), colours, lines, shown.data());
    else
        for (size_t i = 0; i < shown.size(); ++i)
            shown[i] = colours[screen[i]];
    if (outputWidth == 0) {
        outputWidth = static_cast<int32_t>(shot.width);
        outputHeight = static_cast<int32_t>(shot.height);
    }
    platform::DisplayRect view = platform::AspectViewport(outputWidth, outputHeight);
    uint32_t counted = 0, matching = 0, ink = 0, inkMatching = 0;
    for (uint32_t y = 0; y < pictureHeight; ++y) {
        for (uint32_t x = 0; x < pictureWidth; ++x) {
            // The centre of the VGA pixel in the window.
            uint32_t sx = static_cast<uint32_t>(view.x + ((2 * x + 1) * view.width) / 640);
            uint32_t sy = static_cast<uint32_t>(view.y + ((2 * y + 1) * view.height) / 400);
            if (sx >= shot.width || sy >= shot.height) continue;
            ++counted;
            uint32_t expected = shown[y * 320 + x] & 0xFFFFFF;
            // A little room for the smooth scale's blending at the pixel's centre.
            bool same = Distance(shot.rgb[sy * shot.width + sx], expected) <= 24;
            matching += same;
            if (!lines.empty() &&
                platform::InWindowText(lines, static_cast<int32_t>(x), static_cast<int32_t>(y))) {
                ++ink;
                inkMatching += same;
            }
        }
    }
    double share = counted == 0 ? 0 : static_cast<double>(matching) / counted;
    // With words, the letters count on their own too: they are a small part of the picture.
    if (ink > 0) share = std::min(share, static_cast<double>(inkMatching) / ink);
    double low = std::atof(argv[4]), high = std::atof(argv[5]);
    std::printf("%s: window %ux%u, %.1f%% of the screen shows %s%s%s\n", argv[1], shot.width,
                shot.height, share * 100, argv[3], lines.empty() ? "" : " with the words ",
                lines.empty() ? "" : argv[6]);
    return share >= low && share <= high ? 0 : 1;
}
