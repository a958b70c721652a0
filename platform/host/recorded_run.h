// --record and --replay around a program's run, one way for the desktop program and the headless
// runner: before the run the recording's file is checked or the recording to play is read and
// checked, and after it the recording is saved or the playback's outcome is told, with the same
// messages and exit codes in both programs.
#pragma once

#include "platform/host/replay.h"

#include <string>
#include <vector>

namespace platform {

// The exit code when the recording given to --replay cannot be played, or its playback came out
// otherwise than the recorded run; no ending of the game's uses it.
constexpr int RecordingExitCode = 65;

// What the command line asked for; empty for none.
struct RecordedRunOptions {
    std::string record;       // --record FILE
    std::string replay;       // --replay FILE
    std::string replayScores; // --replay-scores FILE: the best scores as the playback left them
    // Makes the game keep its best scores in this file from now on: a playback's own copy. The
    // backend's file service decides what a bare name means, so the backend says how.
    void (*useScoresFile)(const std::string& path) = nullptr;
};

// A folder of a playback's own in the system's temporary folder, holding its copy of the best
// scores the recorded run started with, so that no playback changes a list of the player's. The
// folder goes when the object does.
class PlaybackList {
  public:
    PlaybackList() = default;
    PlaybackList(const PlaybackList&) = delete;
    PlaybackList& operator=(const PlaybackList&) = delete;
    ~PlaybackList();
    // Makes the folder with the recording's list: the one it carries, or for a recording of
    // format 1 the one the game's folders hold now; false with a sentence when it cannot.
    bool Make(const Recording& recording, std::string& message);
    // The copy's path, for the file service.
    const std::string& ScoresPath() const { return scores_; }
    // The copy as the playback left it; false when there is none.
    bool Read(std::vector<uint8_t>& bytes) const;

  private:
    std::string folder_, scores_;
};

enum class RecordedRunStart : uint8_t {
    Ready,               // the run may start (recorded, played back, or neither)
    CannotWriteRecord,   // the --record file cannot be written: an option's fault
    CannotPlayRecording, // the --replay file cannot be played: end with RecordingExitCode
};

// Before RunProgram, in the folders the game will use: starts the recording or the playback.
// stop ends the program when the viewer stops a playback or it runs out. On a fault, message is
// one line for the error output, without the program's name.
RecordedRunStart BeginRecordedRun(const RecordedRunOptions& options, ReplayStop stop,
                                  std::string& message);

// How a finished playback came out otherwise than the recording, in a sentence; empty when it
// came out as recorded or the viewer stopped it.
std::string PlaybackDifference(ReplayOutcome outcome, size_t inputsLeft, int exitCode, bool stopped,
                               const Recording& recording);

// After RunProgram with its exit code (stopped: a runner stopped it): saves the recording, or
// finds how the playback went. Lines for the error output go to messages; returns the code to
// end with, RecordingExitCode for a playback that came out otherwise than its recording.
int EndRecordedRun(const RecordedRunOptions& options, int exitCode, bool stopped,
                   std::vector<std::string>& messages);

} // namespace platform
