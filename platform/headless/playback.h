// A recording played through on the headless machine inside the calling program, for a program
// that checks runs (the board of best scores): the playback runs on its own copy of the best
// scores the recording carries and on the data files of a folder it is given, touches no other
// file, and tells what the run produced.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::headless {

// One game of the run, in the order they were played.
struct PlayedGame {
    int32_t score = 0;
    uint8_t level = 0;
    uint16_t rows = 0;
    bool finished = false;    // the game ended (not the run while it was being played)
    bool nameAsked = false;   // the score earned a place, so name entry asked for a name
    bool nameEntered = false; // and a name was entered into the list
    std::string name;         // the name as entered, in UTF-8
};

struct PlaybackResult {
    enum class Verdict : uint8_t {
        Played,  // the recording played through as it was recorded
        Refused, // it cannot be played: damaged, too large, or made with other data files
        Differs, // it played, but came out otherwise than the recorded run
    };
    Verdict verdict = Verdict::Refused;
    std::string message;   // why it was refused or how it differs, for people; empty when played
    int exitCode = 0;      // the program's exit code (124 for a run a runner stopped)
    bool listLeft = false; // the run left a best-scores list
    std::vector<uint8_t> list; // that list as the playback left it
    std::vector<PlayedGame> games;
    uint64_t runUnits = 0; // how long the run lasted on the virtual clock, in timer units
};

// Plays a recording's text through, with the five data files of dataFolder. A recording of
// format 1, which carries no list, plays on a copy of list (empty: none). Resets the headless
// machine before and after; not for two threads at once.
PlaybackResult PlayRecording(const std::string& text, const std::string& dataFolder,
                             const std::vector<uint8_t>& version1List = {});

} // namespace platform::headless
