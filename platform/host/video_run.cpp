// The video of a played-back run: frames sampled at the game's frame moments, the hold, the end.
#include "platform/host/video_run.h"

#include "platform/backend.h"
#include "platform/pc/video.h"

#include <cstring>
#include <memory>

namespace platform {
namespace {

std::unique_ptr<VideoFile> Video;
VideoStop Stop = nullptr;
// The next frame to add, and its moment on the run's clock.
uint64_t NextFrame = 0;
uint64_t NextMoment = 0;
// A write that failed during the run: why, for FinishRunVideo.
std::string Failure;
// What the display shows: the graphics screen through the DAC; before the game's first one,
// black, and once it has gone back to text mode, the last one, as a window keeps it.
uint8_t Shown[64000];
uint8_t ShownDac[768];

// The video clock's reading, 12:00 as the headless runner starts its clock.
constexpr uint64_t VideoClockStart = 12ull * 3600 * TimerUnitsPerSecond;
uint64_t VideoClockUnits = VideoClockStart;

void TakeScreen() {
    if (GetVideoMode() != GraphicsMode320x200) return;
    std::memcpy(Shown, VideoMemory(), sizeof Shown);
    std::memcpy(ShownDac, DacEntries(), sizeof ShownDac);
}

// Adds frames up to and with number last, all showing the screen as it is now.
bool AddFramesTo(uint64_t last) {
    TakeScreen();
    if (!Video->AddFrame(Shown, ShownDac, last, Failure)) {
        Video.reset();
        return false;
    }
    NextFrame = last + 1;
    NextMoment = NextFrame * VideoFrameUnits;
    return true;
}

} // namespace

bool VideosAvailable() {
    return true;
}

bool StartRunVideo(const std::string& path, int32_t width, int32_t height, VideoStop stop,
                   std::string& message) {
    AbandonRunVideo();
    auto video = std::make_unique<VideoFile>();
    VideoFormat format;
    format.width = width;
    format.height = height;
    format.frameNumerator = static_cast<int32_t>(VideoFrameUnits);
    format.frameDenominator = static_cast<int32_t>(TimerUnitsPerSecond);
    if (!video->Open(path, format, message)) return false;
    Video = std::move(video);
    Stop = stop;
    std::memset(Shown, 0, sizeof Shown);
    std::memset(ShownDac, 0, sizeof ShownDac);
    VideoClockUnits = VideoClockStart;
    return true;
}

bool MakingRunVideo() {
    return Video != nullptr || !Failure.empty();
}

void FollowRunVideo(uint64_t units) {
    if (units < NextMoment || Video == nullptr) return;
    if (!AddFramesTo(units / VideoFrameUnits) && Stop != nullptr) Stop();
}

bool FinishRunVideo(uint64_t units, std::string& message) {
    bool written = Video != nullptr && AddFramesTo((units + VideoHoldUnits) / VideoFrameUnits) &&
                   Video->Finish(Failure);
    message = Failure;
    AbandonRunVideo();
    return written;
}

void AbandonRunVideo() {
    Video.reset();
    Stop = nullptr;
    NextFrame = NextMoment = 0;
    Failure.clear();
}

uint64_t VideoClockReading() {
    VideoClockUnits += VideoReadingUnits;
    FollowRunVideo(VideoClockUnits - VideoClockStart);
    return VideoClockUnits;
}

void VideoClockIdle(int32_t units) {
    if (units <= 0) return;
    VideoClockUnits += static_cast<uint64_t>(units);
    FollowRunVideo(VideoClockUnits - VideoClockStart);
}

uint64_t VideoClockNow() {
    return VideoClockUnits - VideoClockStart;
}

} // namespace platform
