// The desktop program's command line. The game itself takes none; these options only set up
// the window and the folders around it. Each option is one line of the table in options.cpp,
// read by the shared option reader: an option added there shows up in --help and is parsed
// with the others.
#pragma once

#include "platform/host/daily.h"
#include "platform/host/options.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform::sdl {

// The exit code after an option that cannot be read; no ending of the game uses it (the
// game's own are 0, 1, 255 and the DOS error numbers of a failed file operation, the desktop's
// 120).
constexpr int UsageExitCode = 64;

// What the command line asks for; the defaults are a run without options.
struct Options {
    enum class Action { Play, ShowHelp, ShowVersion };
    Action action = Action::Play;
    // Unset, the player's settings decide (platform/host/settings.h); set, they win for the run.
    std::optional<bool> fullScreen;       // --fullscreen, --window
    std::optional<bool> pauseOnFocusLoss; // --no-pause: play on while the window has no focus
    std::string record;                   // a file to record the run into, or empty
    std::string replay;                   // a recording to play back instead of playing, or empty
    std::string replayScores; // where to write the best scores a playback leaves, or empty
    std::string video;        // --video: the playback as a video into this file, or empty
    bool videoSizeGiven = false;
    int32_t videoWidth = 960, videoHeight = 720; // --video-size
    bool daily = false;                          // --daily: the day's game
    std::optional<Day> day;                      // the day --daily names; unset, today in UTC
    std::string dataFolder; // --data: the folder of the five data files; empty to choose
    std::string scoresFile; // --scores: the best-scores file; empty to choose
    std::string submit;     // --submit: a recording to send to the board, or empty
    std::string board;      // --board: the board's address, for --submit
    std::string boardName;  // --name: the name sent with --submit, or empty
    bool operator==(const Options&) const = default;
};

// The table, in the order --help shows it (the tests go through it option by option).
std::span<const OptionRule<Options>> OptionTable();

// Reads the options after the program's name. On an option that cannot be read, returns false
// with the message saying why (without the program's name).
bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error);

// The one line that says how to start the program, for the error output.
const char* UsageLine();

// The text --help shows: the usage line, what the program does, and every option.
std::string HelpText();

// The text --version shows.
std::string VersionText();

} // namespace platform::sdl
