// --record and --replay around a program's run, one way for the desktop program and the headless
// runner: before the run the recording's file is checked or the recording to play is read,
// checked and started (playback.h), and after it the recording is saved or the playback's outcome
// is told, with the same messages and exit codes in both programs.
#pragma once

#include "platform/host/playback.h"

#include <string>
#include <vector>

namespace platform {

// The exit code when the recording given to --replay cannot be played, or its playback came out
// otherwise than the recorded run; no ending of the game's uses it.
constexpr int RecordingExitCode = 65;
// The exit code when a file the run is asked to write cannot be made: the --record file, the
// --replay-scores list or the video (a missing folder, no permission, a full disk, a video's
// unknown ending; sysexits' EX_CANTCREAT): the player's path, not an option's spelling, is at
// fault.
constexpr int CannotWriteExitCode = 73;

// What the command line asked for; empty for none.
struct RecordedRunOptions {
    std::string record;       // --record FILE
    std::string replay;       // --replay FILE
    std::string replayScores; // --replay-scores FILE: the best scores as the playback left them
};

enum class RecordedRunStart : uint8_t {
    Ready,               // the run may start (recorded, played back, or neither)
    CannotWriteFile,     // the --record file cannot be written, or the --replay-scores file is
                         // no regular file (a folder, a device, a FIFO): end with
                         // CannotWriteExitCode
    CannotPlayRecording, // the --replay file cannot be played: end with RecordingExitCode
};

// Before RunProgram, in the folders the game will use: starts the recording or the playback.
// stop ends the program when the viewer stops a playback or it runs out. On a fault, message is
// one line for the error output, without the program's name.
RecordedRunStart BeginRecordedRun(const RecordedRunOptions& options, ReplayStop stop,
                                  std::string& message);

// After RunProgram with its exit code (stopped: a runner stopped it): saves the recording, or
// finds how the playback went and writes the --replay-scores list. Lines for the error output go
// to messages; returns the code to end with: RecordingExitCode for a playback that came out
// otherwise than its recording, else the DOS error number of a list that could not be written.
int EndRecordedRun(const RecordedRunOptions& options, int exitCode, bool stopped,
                   std::vector<std::string>& messages);

} // namespace platform
