// Videos read back with FFmpeg's libraries, as a player would decode them: what the tests and the
// benchmark of --video look at. Only the tests and the benchmark include FFmpeg besides the
// encoder itself.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct ReadVideo {
    bool read = false;
    std::string error;     // why it could not be read
    std::string codec;     // "vp9", "h264"
    std::string container; // the demuxer's names: "matroska,webm", "mov,mp4,m4a,3gp,3g2,mj2"
    int width = 0, height = 0;
    double seconds = 0;        // the container's length
    uint64_t frames = 0;       // the frames a decoder shows
    double lastFrameStart = 0; // when the last frame begins, in seconds
    // The frames asked for, as RGB, three bytes a pixel, row by row.
    std::map<uint64_t, std::vector<uint8_t>> rgb;
};

// The container's length in seconds, without decoding; negative when it cannot be read.
double ReadVideoSeconds(const std::string& path);

// Decodes the whole video at path, keeping the frames numbered in keep (0 the first).
ReadVideo ReadVideoFile(const std::string& path, const std::vector<uint64_t>& keep = {});

// How far a decoded frame lies from a screen of 64000 palette indices through its DAC: the sum,
// over the picture's pixels where mask is true (all of them when it is empty), of the absolute
// differences of red, green and blue at the centre of each VGA pixel in the frame, divided by
// the number of pixels compared. The picture fills the frame at 4:3 (SharpViewport or
// AspectViewport, whichever the frame's size gives; the frames tested are 4:3 themselves).
double ScreenDistance(const std::vector<uint8_t>& rgb, int width, int height,
                      const uint8_t* indices, const uint8_t* dac,
                      const std::vector<bool>& mask = {});
