// The desktop program's options: its table, read by the shared option reader.
#include "platform/sdl/options.h"

#include "platform/host/version.h"
#include "platform/host/video_format.h"

namespace platform::sdl {
namespace {

// Each row holds the option's name, the placeholder for its value (nullptr when it takes none),
// its help text, the handler that stores it and, for two rows, a short name. A handler returns an
// empty string when it has accepted the value, otherwise the sentence for the user. Handlers that
// assign value straight to a string need a non-null pointer; only --daily, whose placeholder is in
// brackets, tests for nullptr. The same rows feed ParseOptions and HelpText, so their order is the
// order of the help.
const OptionRule<Options> Rules[] = {
    {"--fullscreen", nullptr, "start in full screen (Alt+Enter or F11 switches at any time)",
     [](Options& o, const char*) -> std::string {
         o.fullScreen = true;
         return "";
     }},
    {"--window", nullptr, "start in a window (the default)",
     [](Options& o, const char*) -> std::string {
         // Storing false differs from leaving the option unset: main calls value_or on it, so with
         // full screen saved in the settings, false still opens a window, while an unset value
         // would follow the settings. --fullscreen writes the same field, so whichever handler
         // runs last decides.
         o.fullScreen = false;
         return "";
     }},
    {"--no-pause", nullptr, "play on while the window does not have the keyboard",
     [](Options& o, const char*) -> std::string {
         o.pauseOnFocusLoss = false;
         return "";
     }},
    {"--record", "FILE", "record the whole run into FILE, to share it or play it back",
     [](Options& o, const char* value) -> std::string {
         o.record = value;
         return "";
     }},
    {"--replay", "FILE", "play the recording FILE back in the window (Esc stops it)",
     [](Options& o, const char* value) -> std::string {
         o.replay = value;
         return "";
     }},
    {"--replay-scores", "FILE", "with --replay: write the best scores as the playback left them",
     [](Options& o, const char* value) -> std::string {
         o.replayScores = value;
         return "";
     }},
    {"--video", "FILE",
     "with --replay: make the playback into a video file, FILE.webm or\n"
     "FILE.mp4, without opening a window",
     [](Options& o, const char* value) -> std::string {
         o.video = value;
         return "";
     }},
    {"--video-size", "WxH", "the video's size in pixels (default 960x720)",
     [](Options& o, const char* value) -> std::string {
         if (!ParseVideoSize(value, o.videoWidth, o.videoHeight))
             return std::string("--video-size takes WxH, even numbers of pixels from 16 to "
                                "4096 each, not \"") +
                    value + "\"";
         // The size alone cannot show that the option was given, since 960x720 is already there by
         // default. This flag lets ParseOptions refuse even --video-size 960x720 when there is no
         // --video.
         o.videoSizeGiven = true;
         return "";
     }},
    {"--daily", "[YYYY-MM-DD]",
     "play the day's game, the same pieces for every player of that day\n"
     "(the default: today in UTC)",
     [](Options& o, const char* value) -> std::string {
         o.daily = true;
         // Clears a day left by an earlier --daily, so that a later one without a value means
         // today again; main fills an unset day with TodayInUtc.
         o.day.reset();
         Day day;
         if (value == nullptr) return "";
         if (!ParseDay(value, day))
             return std::string("--daily takes a day of the calendar, YYYY-MM-DD, not \"") + value +
                    "\"";
         o.day = day;
         return "";
     }},
    {"--data", "DIR", "read the five data files from the folder DIR",
     [](Options& o, const char* value) -> std::string {
         o.dataFolder = value;
         return "";
     }},
    {"--scores", "FILE", "keep the best scores in FILE (made with the default list if missing)",
     [](Options& o, const char* value) -> std::string {
         o.scoresFile = value;
         return "";
     }},
    {"--submit", "FILE", "send the recording FILE to the board of --board and show its answer",
     [](Options& o, const char* value) -> std::string {
         o.submit = value;
         return "";
     }},
    {"--board", "URL", "the board's address for --submit (https://board.example.org)",
     [](Options& o, const char* value) -> std::string {
         o.board = value;
         return "";
     }},
    {"--name", "NAME", "with --submit: the name for a run whose own list asked for none",
     [](Options& o, const char* value) -> std::string {
         o.boardName = value;
         return "";
     }},
    {"--help", nullptr, "show this text and end",
     [](Options& o, const char*) -> std::string {
         // Only notes the request. main prints the text after ParseOptions has returned true, so
         // the checks on combinations come first.
         o.action = Options::Action::ShowHelp;
         return "";
     },
     "-h"},
    {"--version", nullptr, "show the version and end",
     [](Options& o, const char*) -> std::string {
         o.action = Options::Action::ShowVersion;
         return "";
     },
     "-v"},
};

} // namespace

std::span<const OptionRule<Options>> OptionTable() {
    return Rules;
}

// Combinations are checked only after the whole command line has been read, so the order of the
// options does not matter. An empty string counts as not given, and the first rule broken supplies
// the error. On false, options may already be partly filled in.
bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error) {
    if (!ReadOptions(OptionTable(), argc, argv, options, error)) return false;
    if (!options.record.empty() && !options.replay.empty()) {
        error = "--record and --replay cannot be given together";
        return false;
    }
    if (options.daily && !options.replay.empty()) {
        error = "--daily and --replay cannot be given together: a playback's pieces are its "
                "recording's";
        return false;
    }
    // --board and --name mean something only to --submit, which needs the board.
    if (!options.submit.empty() && options.board.empty()) {
        error = "--submit FILE needs the board's address: --board URL";
        return false;
    }
    if (!options.video.empty() && options.replay.empty()) {
        error = "--video makes a video of a playback: give it with --replay";
        return false;
    }
    // Together with the check above this forms a chain: --video-size needs --video, which needs
    // --replay. With --replay RUN --video-size 640x480, the check above passes because video is
    // empty, and this one refuses.
    if (options.videoSizeGiven && options.video.empty()) {
        error = "--video-size is the size of a video: give it with --video";
        return false;
    }
    if (!options.replayScores.empty() && options.replay.empty()) {
        error = "--replay-scores writes a playback's best scores: give it with --replay";
        return false;
    }
    return true;
}

const char* UsageLine() {
    // Has no line end, because main and HelpText each add their own.
    return "Usage: quibbo [OPTION]...";
}

std::string HelpText() {
    // The option list comes from the table, but the paragraphs after it are written by hand: the
    // 64 there repeats UsageExitCode and must change with it.
    return std::string(UsageLine()) +
           "\nPlays QUIBBO, the falling-block puzzle game, in a window.\n\nOptions:\n" +
           OptionsHelp(OptionTable(), 20) +
           "\nStarted in a folder that holds the five data files, the game plays there and "
           "keeps\nscores.hgh there. Otherwise it reads the installed data files and keeps the "
           "best\nscores in $XDG_DATA_HOME/quibbo/scores.hgh (~/.local/share/quibbo/ when "
           "unset).\n"
           "\nYour keys and window settings are kept in $XDG_CONFIG_HOME/quibbo/quibbo.conf\n"
           "(~/.config/quibbo/ when unset; %APPDATA%\\QUIBBO\\ on Windows); F1 on the title "
           "screen\nsets the keys, and the options above win over the file for the run.\n"
           "\nExit code 64: an option that cannot be read; 65: a recording that cannot be "
           "played; 73: a video that cannot be written; the README lists the others.\n";
}

std::string VersionText() {
    // Ends its own line, since main prints it with fputs, which adds none.
    return std::string("quibbo ") + ProgramVersion + "\n";
}

} // namespace platform::sdl
