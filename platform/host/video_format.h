// What a video of a run is made of, and the checks of the command line's --video and
// --video-size, which every build makes (one without FFmpeg refuses --video later, saying so).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Its size in pixels and the length of one frame in seconds, as the fraction frameNumerator /
// frameDenominator (the game's frame: 15000 / 1193182).
struct VideoFormat {
    int32_t width = 960;
    int32_t height = 720;
    int32_t frameNumerator = 15000;
    int32_t frameDenominator = 1193182;
};

// The smallest and largest video sizes taken, each side; even, as 4:2:0 colour needs.
constexpr int32_t SmallestVideoSide = 16;
constexpr int32_t LargestVideoSide = 4096;

// Why a size cannot be a video's, in a sentence; empty when it can.
std::string VideoSizeProblem(int32_t width, int32_t height);

// Why a file of this name cannot be a video (its ending is neither .webm nor .mp4), in a
// sentence; empty when it can.
std::string VideoNameProblem(const std::string& path);

// Reads WxH ("960x720") into the two sides; false when the text is no size or VideoSizeProblem
// has one.
bool ParseVideoSize(const std::string& text, int32_t& width, int32_t& height);

} // namespace platform
