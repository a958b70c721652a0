// The desktop program's command line. The game itself takes none; these options only set up
// the window and the folders around it. Each option is one line of the table in options.cpp:
// an option added there shows up in --help and is parsed with the others.
#pragma once

#include <string>

namespace platform::sdl {

// The exit code after an option that cannot be read; no ending of the game uses it (the
// game's own are 0, 1, 255 and the DOS error numbers of a failed file operation, the desktop's
// 120).
constexpr int UsageExitCode = 64;
// The exit code when a recording given to --replay cannot be played (damaged, or made with
// other files than this folder holds).
constexpr int RecordingExitCode = 65;

// What the command line asks for; the defaults are a run without options.
struct Options {
    enum class Action { Play, ShowHelp, ShowVersion };
    Action action = Action::Play;
    bool fullScreen = false;
    bool pauseOnFocusLoss = true; // --no-pause: play on while the window has no focus
    std::string record;           // a file to record the run into, or empty
    std::string replay;           // a recording to play back instead of playing, or empty
    std::string dataFolder;       // --data: the folder of the five data files; empty to choose
    std::string scoresFile;       // --scores: the best-scores file; empty to choose
};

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
