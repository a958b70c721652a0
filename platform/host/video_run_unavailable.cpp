// The video of a run in a build without FFmpeg (the Windows edition): --video says that this
// build makes none, and the backends' calls do nothing.
#include "platform/host/video_run.h"

namespace platform {

bool VideosAvailable() {
    return false;
}

bool StartRunVideo(const std::string&, int32_t, int32_t, VideoStop, std::string& message) {
    message = "this build cannot make videos: it was built without FFmpeg's libraries";
    return false;
}

bool MakingRunVideo() {
    return false;
}

void FollowRunVideo(uint64_t) {}

bool FinishRunVideo(uint64_t, std::string& message) {
    message = "no video is being made";
    return false;
}

void AbandonRunVideo() {}

uint64_t VideoClockReading() {
    return 0;
}

void VideoClockIdle(int32_t) {}

uint64_t VideoClockNow() {
    return 0;
}

} // namespace platform
