// The one driver of a recording's playback, for every program that plays one: the desktop's and
// the headless runner's --replay (recorded_run.h), the web page's share links, the board's check
// and the tests. It plays the recording on the playback's own copy of the best scores, kept in
// memory (memory_file.h), so that no playback touches a list of the player's or writes a file;
// follows the games the run plays through the game's own counters; and tells how the run came
// out against the recording. A machine that plays one run after another resets itself before
// each (the headless machine's FreshStart); the driver starts and ends nothing else.
#pragma once

#include "platform/host/replay.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One game of a played run, as the game's counters and list had it.
struct PlayedGame {
    int32_t score = 0;
    uint8_t level = 0;
    uint16_t rows = 0;
    bool finished = false;    // the game ended; false for the one the run ended in the middle of
    bool nameAsked = false;   // its score reached the run's own list, so name entry asked for one
    bool nameEntered = false; // and a line with its score went into the list there
    uint8_t place = 0;        // that line's place, 0 first
    std::string name;         // the name on it, in UTF-8 (a control character as '?')
};

// How a playback came out once the program ended.
struct PlayedRun {
    int exitCode = 0;
    bool stopped = false; // a runner stopped the program (the headless machine's limit)
    ReplayOutcome outcome = ReplayOutcome::Complete;
    size_t inputsLeft = 0;  // the recording's inputs never given
    std::string difference; // how it came out otherwise than the recording, in a sentence for
                            // the error output; empty when as recorded or the viewer stopped it
    std::vector<PlayedGame> games;
    bool listLeft = false;     // the run left a best-scores list
    std::vector<uint8_t> list; // that list, the playback's copy as the run left it
};

// A recording of format 1 keeps only the digest of the list its run started with: gives it that
// list (present false: none), which must be the one; false with a sentence when it is another.
// A recording of format 2 carries its own and is left as it is.
bool GiveStartingList(Recording& recording, bool present, const std::vector<uint8_t>& list,
                      std::string& reason);
// The same with the list the game's folders hold, for a playback beside the player's files (the
// desktop, the runner, the web page), whose CheckRecordingFolder found it the recording's own.
bool GiveFolderList(Recording& recording, std::string& reason);

// Starts playing the recording in the run that follows (RunProgram), on a copy of the list it
// carries (GiveStartingList for one of format 1): stop ends the program when the viewer stops
// the playback or it runs out (the backend's way); observer, when given, is called at every
// progress point after the driver's own watch (a checker's limits; VideoMemory and the run
// clock there show each frame as the game passes it). The recording must last until
// FinishPlayback.
void StartPlayback(const Recording& recording, ReplayStop stop,
                   ProgressObserver observer = nullptr);

// After RunProgram, with its exit code and whether a runner stopped it: the run's games, its
// list, and its outcome against the recording. The copy of the list goes.
PlayedRun FinishPlayback(int exitCode, bool stopped);

// The driver's watch over the games alone, for a run that is recorded rather than played back
// (the web page names the line a run entered from it): from StartRecording's call on, with an
// observer as StartPlayback's, until WatchedGames after RunProgram.
void WatchGames(ProgressObserver observer = nullptr);
std::vector<PlayedGame> WatchedGames();

// A whole playback: StartPlayback, the program's run (QuibboProgram, which the caller names, so
// that the game links before the backend), FinishPlayback. wasStopped tells whether a runner
// stopped the program (the headless machine's WasStopped); nullptr where none can (the web page).
PlayedRun PlayRecording(void (*program)(), const Recording& recording, ReplayStop stop,
                        ProgressObserver observer = nullptr, bool (*wasStopped)() = nullptr);

} // namespace platform
