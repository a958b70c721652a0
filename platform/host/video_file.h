// A video file of the game's picture, for `--replay RUN --video FILE`: frames of 320 x 200
// palette indices shown through the DAC, enlarged sharp to the video's size, encoded at a fixed
// frame rate by FFmpeg's libraries (WebM with VP9 for .webm, MP4 with H.264 for .mp4). The
// video is written into a fresh file beside FILE and renamed onto it only when complete, so a
// video that fails or is abandoned leaves nothing behind. FFmpeg stays inside video_file.cpp.
#pragma once

#include "platform/host/video_format.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class VideoFile {
  public:
    VideoFile();
    VideoFile(const VideoFile&) = delete;
    VideoFile& operator=(const VideoFile&) = delete;
    // Abandons a video that was opened and not finished.
    ~VideoFile();

    // Starts the video: the fresh file beside path is made and the encoder set up. False with a
    // sentence (naming path) when it cannot be: an unknown ending, a missing folder, a folder
    // that may not be written.
    bool Open(const std::string& path, const VideoFormat& format, std::string& message);

    // Adds frame number frame (0 is the first; each call's number is higher than the last's)
    // showing the 64000 palette indices through the 256 DAC entries (three 6-bit components
    // each). Frames skipped since the last call repeat the last picture, and those before the
    // first call show the first. False with a sentence
    // when the file cannot be written (a full disk); the video is then abandoned.
    bool AddFrame(const uint8_t* indices, const uint8_t* dac, uint64_t frame, std::string& message);

    // Ends the video after its last frame and puts it in place under the path given to Open.
    // False with a sentence when it cannot; nothing is left behind then.
    bool Finish(std::string& message);

    // Removes the fresh file and forgets the video; nothing happens to the path given to Open.
    void Abandon();

    // Frames written so far, the repeated ones included.
    uint64_t FrameCount() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace platform
