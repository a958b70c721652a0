// The checks of a video's size and name.
#include "platform/host/video_format.h"

#include "platform/host/text_numbers.h"

#include <cstring>

namespace platform {

std::string VideoSizeProblem(int32_t width, int32_t height) {
    if (width < SmallestVideoSide || height < SmallestVideoSide || width > LargestVideoSide ||
        height > LargestVideoSide || width % 2 != 0 || height % 2 != 0)
        return "a video's width and height are even numbers of pixels from " +
               std::to_string(SmallestVideoSide) + " to " + std::to_string(LargestVideoSide);
    return "";
}

std::string VideoNameProblem(const std::string& path) {
    auto endsWith = [&](const char* ending) {
        size_t n = std::strlen(ending);
        // Strictly longer, so a path that is nothing but ".mp4" is refused; the comparison is
        // case-sensitive, so ".MP4" is too.
        return path.size() > n && path.compare(path.size() - n, n, ending) == 0;
    };
    if (endsWith(".webm") || endsWith(".mp4")) return "";
    return "cannot make the video " + path +
           ": its name must end in .webm (VP9, which every browser plays) or .mp4 (H.264)";
}

bool ParseVideoSize(const std::string& text, int32_t& width, int32_t& height) {
    // Splits at the first x; a second one falls into the height's text and fails there as no
    // digit.
    size_t x = text.find('x');
    uint64_t across = 0, down = 0;
    if (x == std::string::npos ||
        !ParseWholeNumber(text.substr(0, x), 1, LargestVideoSide, across) ||
        !ParseWholeNumber(text.substr(x + 1), 1, LargestVideoSide, down))
        return false;
    // Both numbers are at most LargestVideoSide by now, so the casts lose nothing. This adds the
    // smallest side and evenness: "961x720" gets this far and is refused for its odd width.
    if (!VideoSizeProblem(static_cast<int32_t>(across), static_cast<int32_t>(down)).empty())
        return false;
    // Set last, so a refused text leaves the caller's sizes unchanged.
    width = static_cast<int32_t>(across);
    height = static_cast<int32_t>(down);
    return true;
}

} // namespace platform
