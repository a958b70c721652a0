// The video of a run played back (`--replay RUN --video FILE`), the same for the headless runner
// and the desktop program: every frame of the game's own length (15000 timer units) shows the
// screen as it stands when the run's clock reaches that frame's moment, through the DAC, and the
// last screen is held two seconds after the run's end. The backend tells the module each time
// its clock moves (FollowRunVideo); a backend without a clock that can jump (the desktop) plays
// the run on the virtual clock below, which counts as the headless runner's does, so both
// programs make the same file of one recording.
#pragma once

#include "platform/host/video_file.h"
#include "platform/pc/timer.h"

#include <cstdint>
#include <string>

namespace platform {

// The exit code of --video in a build without FFmpeg (sysexits' EX_UNAVAILABLE).
constexpr int NoVideoExitCode = 69;

// One frame of the video: the game's frame.
constexpr uint64_t VideoFrameUnits = 15000;
// How long the last screen stays after the run's end.
constexpr uint64_t VideoHoldUnits = 2 * TimerUnitsPerSecond;

// Called when writing the video fails during the run; it must end the program (the headless
// runner stops, the desktop halts), since the run is played only for its video.
using VideoStop = void (*)();

// Whether this build can make videos (it was built with FFmpeg).
bool VideosAvailable();

// Starts the video of the run that follows, of this size, into path; false with a sentence when
// it cannot be made (or this build makes none). Call before the run, with its clock at 0.
bool StartRunVideo(const std::string& path, int32_t width, int32_t height, VideoStop stop,
                   std::string& message);

// True while a video is being made.
bool MakingRunVideo();

// The run's clock now stands at this many units since its start: adds the frames whose moments
// it has reached, each showing the screen as it is now (the game has not drawn since the clock
// last moved).
void FollowRunVideo(uint64_t units);

// After the run, which ended at this many units since its start: the frames up to its end, the
// last screen held, and the file put in place. False with a sentence when the video could not
// be written, at the end or during the run; nothing is left behind then.
bool FinishRunVideo(uint64_t units, std::string& message);

// Forgets the video and removes its unfinished file (a run that never started).
void AbandonRunVideo();

// The virtual clock of a video made by a backend whose own clock is real time: a reading costs
// VideoReadingUnits and a wait moves the clock on by its units at once, as on the headless
// runner (platform/headless/headless.h), and each move is followed by the video.
constexpr uint32_t VideoReadingUnits = 2;
// A reading: the clock moves on by VideoReadingUnits and is returned (backend::ClockUnits).
uint64_t VideoClockReading();
// A wait of this many units (backend::IdleHint).
void VideoClockIdle(int32_t units);
// Units since the run's start on that clock.
uint64_t VideoClockNow();

} // namespace platform
