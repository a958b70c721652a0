// The video encoder on its own: pictures given at frame numbers come back, decoded by FFmpeg as
// a player decodes them, at their frames and with their colours, in both formats; a video that
// cannot be made or is given up leaves nothing behind.
#include "platform/host/video_file.h"
#include "support.h"
#include "video_reading.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Squares of 40 x 40 pixels in two colours, the pattern shifted by a square when flipped: every
// pixel's colour changes between the two, so a frame shows which one it is.
std::vector<uint8_t> Squares(uint8_t first, uint8_t second, bool flipped) {
    std::vector<uint8_t> picture(64000);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            picture[y * 320 + x] = ((x / 40 + y / 40 + flipped) % 2 == 0) ? first : second;
    return picture;
}

// A DAC whose entries 1 and 2 are the given colours (6-bit components), the rest black.
std::vector<uint8_t> Dac(std::initializer_list<uint8_t> one, std::initializer_list<uint8_t> two) {
    std::vector<uint8_t> dac(768, 0);
    std::copy(one.begin(), one.end(), dac.begin() + 3);
    std::copy(two.begin(), two.end(), dac.begin() + 6);
    return dac;
}

constexpr double FrameSeconds = 15000.0 / 1193182.0;

class VideoFileTest : public HeadlessTest {};

TEST_F(VideoFileTest, PicturesComeBackAtTheirFramesInBothFormats) {
    std::vector<uint8_t> a = Squares(1, 2, false), b = Squares(1, 2, true);
    std::vector<uint8_t> warm = Dac({63, 20, 0}, {0, 10, 40}), cold = Dac({0, 63, 63}, {50, 0, 50});
    struct Shown {
        uint64_t frame;
        const std::vector<uint8_t>* picture;
        const std::vector<uint8_t>* dac;
    };
    // Frames 0 and 1 come before the first given, which they show; 3 and 4, and 7 and 8, are
    // skipped and repeat the picture before them. Frame 9 is frame 2's picture in other colours.
    const Shown given[] = {{2, &a, &warm}, {5, &b, &warm}, {6, &b, &warm}, {9, &a, &cold}};
    const Shown expected[] = {
        {0, &a, &warm}, {3, &a, &warm}, {5, &b, &warm}, {8, &b, &warm}, {9, &a, &cold}};
    for (const char* name : {"clip.webm", "clip.mp4"}) {
        SCOPED_TRACE(name);
        platform::VideoFile video;
        platform::VideoFormat format;
        format.width = 320;
        format.height = 240;
        std::string message;
        ASSERT_TRUE(video.Open(name, format, message)) << message;
        for (const Shown& frame : given)
            ASSERT_TRUE(
                video.AddFrame(frame.picture->data(), frame.dac->data(), frame.frame, message))
                << message;
        EXPECT_FALSE(FileExists(name)) << "the video shows only once it is complete";
        ASSERT_TRUE(video.Finish(message)) << message;
        EXPECT_EQ(FolderNames(), std::vector<std::string>{name});

        ReadVideo read = ReadVideoFile(name, {0, 3, 5, 8, 9});
        ASSERT_TRUE(read.read) << read.error;
        EXPECT_EQ(read.codec, std::string(name).ends_with(".webm") ? "vp9" : "h264");
        EXPECT_EQ(read.width, 320);
        EXPECT_EQ(read.height, 240);
        EXPECT_EQ(read.frames, 10u);
        EXPECT_NEAR(read.lastFrameStart, 9 * FrameSeconds, 0.001);
        EXPECT_NEAR(read.seconds, 10 * FrameSeconds, FrameSeconds);
        for (const Shown& frame : expected) {
            SCOPED_TRACE("frame " + std::to_string(frame.frame));
            ASSERT_EQ(read.rgb.count(frame.frame), 1u);
            const std::vector<uint8_t>& rgb = read.rgb[frame.frame];
            double own = ScreenDistance(rgb, 320, 240, frame.picture->data(), frame.dac->data());
            EXPECT_LT(own, 12) << "red, green and blue together, of 765";
            // Every other picture lies far from it.
            for (const Shown& other : expected) {
                if (other.picture == frame.picture && other.dac == frame.dac) continue;
                EXPECT_GT(ScreenDistance(rgb, 320, 240, other.picture->data(), other.dac->data()),
                          own + 60);
            }
        }
        std::remove(name);
    }
}

TEST_F(VideoFileTest, AVideoThatCannotBeMadeOrIsGivenUpLeavesNothing) {
    std::vector<uint8_t> picture = Squares(1, 2, false), dac = Dac({63, 0, 0}, {0, 63, 0});
    platform::VideoFormat format;
    format.width = 64;
    format.height = 48;
    std::string message;
    {
        platform::VideoFile video;
        EXPECT_FALSE(video.Open("clip.avi", format, message));
        EXPECT_EQ(message, "cannot make the video clip.avi: its name must end in .webm (VP9, "
                           "which every browser plays) or .mp4 (H.264)");
        EXPECT_FALSE(video.Open("no/such/folder/clip.webm", format, message));
        EXPECT_EQ(message, "cannot write the video no/such/folder/clip.webm: No such file or "
                           "directory");
        EXPECT_FALSE(video.AddFrame(picture.data(), dac.data(), 0, message));
    }
    // An older video at the path stays as it was until a new one is complete.
    WriteFileBytes("clip.webm", {1, 2, 3});
    {
        platform::VideoFile video;
        ASSERT_TRUE(video.Open("clip.webm", format, message)) << message;
        ASSERT_TRUE(video.AddFrame(picture.data(), dac.data(), 4, message)) << message;
        EXPECT_FALSE(video.AddFrame(picture.data(), dac.data(), 4, message))
            << "frame numbers only grow";
        EXPECT_EQ(message, "frame 4 comes after frame 4");
        EXPECT_EQ(FolderNames().size(), 2u) << "the fresh file beside it";
        video.Abandon();
        EXPECT_EQ(FolderNames(), std::vector<std::string>{"clip.webm"});
        ASSERT_TRUE(video.Open("clip.webm", format, message)) << message;
        ASSERT_TRUE(video.AddFrame(picture.data(), dac.data(), 0, message)) << message;
    } // and one not finished when it goes
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"clip.webm"});
    EXPECT_EQ(ReadFileBytes("clip.webm"), (std::vector<uint8_t>{1, 2, 3}));
}

} // namespace
