// quibbo-headless's command line: what each option sets, read from one table (the shared reader
// of platform/host/options.h), and the text of --help. Reading touches no file; the runner
// checks the files it names only when the whole command line has been read.
#pragma once

#include "platform/headless/file_faults.h"
#include "platform/host/daily.h"
#include "platform/host/options.h"
#include "platform/host/text_numbers.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::headless {

// What the command line asks for; the defaults are a run without options.
struct RunnerOptions {
    struct Shot {
        double ms;
        std::string path;
        bool operator==(const Shot&) const = default;
    };
    struct Fault {
        FileOperation operation;
        std::string file;
        uint16_t error;
        uint16_t nth;
        bool operator==(const Fault&) const = default;
    };
    bool help = false;
    std::string keys;            // the key script, "-" for standard input
    std::vector<uint8_t> pieces; // piece kinds the random source gives first
    bool timeGiven = false;
    platform::ClockTime time{12, 0, 0, 0};
    bool daily = false; // --daily: the day's game, on the day of day
    platform::Day day;
    bool memoryGiven = false;
    uint32_t freeMemory = 0;
    std::vector<Shot> shots;
    std::string shotEnd;
    bool untilGiven = false;
    double until = 0;
    std::vector<Fault> faults;
    std::string record;
    std::string replay;
    std::string replayScores; // --replay-scores: where the playback's end list goes
    std::string video;        // --video: the playback as a video into this file
    bool videoSizeGiven = false;
    int32_t videoWidth = 960, videoHeight = 720; // --video-size
    bool operator==(const RunnerOptions&) const = default;
};

// The most --shot and --pieces a run takes.
constexpr size_t MostShots = 64;
constexpr size_t MostPieces = 4096;

// The table, in the order --help shows it.
std::span<const platform::OptionRule<RunnerOptions>> RunnerOptionTable();

// Reads the options after the program's name, and checks them together (--replay and --record
// take only what a recording keeps). On a word or a combination that cannot be used, returns
// false with why, without the program's name.
bool ReadRunnerOptions(int argc, const char* const* argv, RunnerOptions& options,
                       std::string& error);

// The text --help shows.
std::string RunnerHelpText();

} // namespace platform::headless
