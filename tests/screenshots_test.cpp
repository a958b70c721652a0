// The README's pictures: tools/screenshots.sh makes them again with the runner and they must
// show what docs/screenshots holds, pixel for pixel (the PNG bytes may differ between libpng
// versions). After a deliberate change to the art, `make screenshots` refreshes them.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct RgbPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb;
};

// The picture's pixels as 8-bit RGB; empty when the file is missing or not a PNG.
RgbPicture ReadPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    RgbPicture picture;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return picture;
    }
    picture = {image.width, image.height, rgb};
    return picture;
}

TEST(Screenshots, TheRunnerMakesTheReadmePicturesAgain) {
    const std::string out = "screenshots_again";
    std::filesystem::remove_all(out);
    std::string command = std::string("sh ") + QUIBBO_SOURCE_DIR + "/tools/screenshots.sh " +
                          QUIBBO_BINARY_DIR + " " + out;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const char* name : {"title.png", "game.png"}) {
        RgbPicture made = ReadPng(out + "/" + name);
        RgbPicture kept = ReadPng(std::string(QUIBBO_SOURCE_DIR) + "/docs/screenshots/" + name);
        ASSERT_EQ(made.width, 320u) << name;
        ASSERT_EQ(made.height, 200u) << name;
        ASSERT_EQ(kept.width, made.width) << name;
        ASSERT_EQ(kept.height, made.height) << name;
        size_t differing = 0;
        for (size_t i = 0; i < made.rgb.size(); i += 3)
            if (made.rgb[i] != kept.rgb[i] || made.rgb[i + 1] != kept.rgb[i + 1] ||
                made.rgb[i + 2] != kept.rgb[i + 2])
                ++differing;
        EXPECT_EQ(differing, 0u) << name << " differs from docs/screenshots; after a deliberate "
                                 << "change to the art, run make screenshots";
    }
    std::filesystem::remove_all(out);
}

} // namespace
