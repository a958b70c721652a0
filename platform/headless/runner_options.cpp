// The runner's option table and the checks across options.
#include "platform/headless/runner_options.h"

#include "platform/headless/script.h"
#include "platform/host/video_format.h"

#include <cstring>

namespace platform::headless {
namespace {

using Options = RunnerOptions;

// Cuts at each separator and keeps empty pieces, starting from one empty part, so the result is
// never empty: "1,,3" gives "1", "" and "3", "5," ends in an empty part, and an empty text gives
// one empty part. The callers rely on this to see a missing field as an empty string and to index
// the first part without a check.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Milliseconds of virtual time, at most a day.
bool Milliseconds(const std::string& text, double& ms) {
    // The limit is looked at only once the text has parsed, so ms counts for a caller only when
    // this returns true.
    return ParseMilliseconds(text.data(), text.size(), ms) && ms <= LongestScriptMs;
}

// The name must be longer than the ending, so a bare ".png" is refused; the same test keeps the
// subtraction in the lambda from wrapping below zero. Case counts: "a.PNG" is refused.
bool ScreenFileName(const std::string& path) {
    auto endsWith = [&](const char* ending) {
        size_t n = std::strlen(ending);
        return path.size() > n && path.compare(path.size() - n, n, ending) == 0;
    };
    return endsWith(".png") || endsWith(".raw");
}

// Like every taker in the table below, returns an empty string when the value was taken and the
// error text otherwise. Kinds are appended one by one, so a second --pieces goes on where the
// first ended, and a list refused halfway leaves its earlier kinds in o.
std::string TakePieces(Options& o, const char* value) {
    for (const std::string& part : Split(value, ',')) {
        uint64_t kind = 0;
        if (!platform::ParseWholeNumber(part, 1, 7, kind))
            return std::string("--pieces takes kinds 1 to 7, comma-separated, not ") +
                   Quoted(value);
        o.pieces.push_back(static_cast<uint8_t>(kind));
    }
    // Counted over all --pieces so far, after adding. The runner later narrows this size to 16
    // bits for SetPieceKinds, so the limit has to stay below 65536.
    if (o.pieces.size() > MostPieces) return "--pieces takes at most 4096 kinds";
    return "";
}

// Cuts at the first colon only, so FILE may hold more of them: "1500:a:b.png" gives 1500 ms and
// "a:b.png". Without a colon the path stays empty and the test below refuses the value before it
// looks at the time.
std::string TakeShot(Options& o, const char* value) {
    std::string text = value;
    size_t colon = text.find(':');
    Options::Shot shot{0, colon == std::string::npos ? "" : text.substr(colon + 1)};
    if (colon == std::string::npos || !Milliseconds(text.substr(0, colon), shot.ms))
        return "--shot takes MS:FILE, MS milliseconds of at most a day, not " + Quoted(text);
    // An empty FILE, as in "1500:", ends here too, since it has neither ending.
    if (!ScreenFileName(shot.path)) return "--shot takes a FILE ending in .png or .raw";
    // The order of this list matters: the runner schedules the shots in it and later asks
    // ShotTaken by the same index, which counts from 0.
    o.shots.push_back(shot);
    if (o.shots.size() > MostShots) return "at most 64 --shot";
    return "";
}

// Every colon separates here, so unlike in --shot a FILE cannot hold one. "read:lev.dat:5:2" gives
// four parts: the second read of lev.dat fails with error 5.
std::string TakeFault(Options& o, const char* value) {
    std::vector<std::string> parts = Split(value, ':');
    if (parts.size() < 3 || parts.size() > 4 || parts[1].empty())
        return "--fail takes OPERATION:FILE:ERROR[:N], not " + Quoted(value);
    // Open only fills the place until the name is looked up; the final 1 is the N that holds when
    // the fourth part is left out.
    Options::Fault fault{FileOperation::Open, parts[1], 0, 1};
    bool known = false;
    // Tries the enumerators by number from 0 up to Rename, so Rename has to remain the last one:
    // an operation added after it would be reported as unknown.
    for (uint8_t op = 0; op <= static_cast<uint8_t>(FileOperation::Rename); ++op) {
        if (parts[0] == OperationName(static_cast<FileOperation>(op))) {
            fault.operation = static_cast<FileOperation>(op);
            known = true;
        }
    }
    if (!known)
        return "--fail: unknown operation " + Quoted(parts[0]) +
               " (open, create, seek, read, write, close, rename)";
    uint64_t number = 0;
    // A short transfer travels in the same field as the DOS error numbers. Error 0 is outside the
    // range and refused.
    if (parts[2] == "short")
        fault.error = ShortTransfer;
    else if (platform::ParseWholeNumber(parts[2], 1, 255, number))
        fault.error = static_cast<uint16_t>(number);
    else
        return "--fail: ERROR is a DOS error number 1 to 255 or short, not " + Quoted(parts[2]);
    if (parts.size() == 4) {
        // The upper bound is the largest 16-bit value, so the cast below loses nothing.
        if (!platform::ParseWholeNumber(parts[3], 1, 65535, number))
            return "--fail: N counts from 1, not " + Quoted(parts[3]);
        fault.nth = static_cast<uint16_t>(number);
    }
    o.faults.push_back(fault);
    return "";
}

// One row an option: its name, the name of its value (nullptr when it takes none), its help text
// and its taker. Reading the command line and printing the help both go through this table, so a
// new row shows up in both. A taker judges its own value alone; what may not stand together is
// checked after all are read.
const platform::OptionRule<Options> Rules[] = {
    {"--keys", "FILE", "the key script; - reads standard input",
     [](Options& o, const char* value) -> std::string {
         // A name that is not empty doubles as the mark that the option was given. The
         // single-value takers further down overwrite instead, so there the last value counts.
         if (!o.keys.empty()) return "--keys given twice";
         o.keys = value;
         return "";
     }},
    {"--pieces", "LIST",
     "piece kinds 1 to 7, comma-separated, that the random source gives\n"
     "first, in order; after them the seeded generator goes on",
     TakePieces},
    {"--time", "HH:MM:SS.CC",
     "the time of day the program reads and seeds the random pieces from\n"
     "(default 12:00:00.00)",
     [](Options& o, const char* value) -> std::string {
         if (!platform::ParseTimeOfDay(value, o.time))
             return "--time takes HH:MM:SS.CC, not " + Quoted(value);
         // The runner sets the time only when this is true; otherwise the 12:00:00.00 from Reset
         // stands.
         o.timeGiven = true;
         return "";
     }},
    {"--daily", "YYYY-MM-DD",
     "play the day's game: the program reads the day's time of day, the\n"
     "same for every player of that day",
     [](Options& o, const char* value) -> std::string {
         if (!platform::ParseDay(value, o.day))
             return "--daily takes a day of the calendar, YYYY-MM-DD, not " + Quoted(value);
         o.daily = true;
         return "";
     }},
    {"--free-memory", "BYTES", "the largest free heap block the platform reports",
     [](Options& o, const char* value) -> std::string {
         uint64_t bytes = 0;
         if (!platform::ParseWholeNumber(value, 0, 0xFFFFFFFFu, bytes))
             return "--free-memory takes a number of bytes, not " + Quoted(value);
         // 0 is a number of bytes one may ask for, so it cannot mean "not given"; the flag tells
         // the two apart.
         o.memoryGiven = true;
         o.freeMemory = static_cast<uint32_t>(bytes);
         return "";
     }},
    {"--shot", "MS:FILE",
     "the screen when the virtual clock reaches MS milliseconds; FILE\n"
     "ending in .png is a PNG with the palette applied, ending in .raw the\n"
     "64000 palette indices, row by row (repeatable, at most 64); a\n"
     "shot whose time never comes is named on standard error",
     TakeShot},
    {"--shot-end", "FILE",
     "the screen when the program ends or is stopped (black after Quit,\n"
     "which gives the display back to text mode)",
     [](Options& o, const char* value) -> std::string {
         // Only the name is judged here. The runner tries whether the file can be written once the
         // whole command line has been accepted.
         if (!ScreenFileName(value)) return "--shot-end takes a FILE ending in .png or .raw";
         o.shotEnd = value;
         return "";
     }},
    {"--until", "MS",
     "stops the program when the virtual clock reaches MS milliseconds:\n"
     "exit code 124 and \"stopped at MS ms\" on standard error",
     [](Options& o, const char* value) -> std::string {
         if (!Milliseconds(value, o.until))
             return "--until takes milliseconds, at most a day, not " + Quoted(value);
         // Needed because --until 0 is allowed: the runner turns it into a stop at 1 unit, as
         // StopAt takes 0 for no limit.
         o.untilGiven = true;
         return "";
     }},
    {"--fail", "OP:FILE:ERROR[:N]",
     "makes the Nth (default the first) OP on FILE fail with the DOS error\n"
     "number ERROR (1 to 255), or with \"short\" move fewer bytes than asked;\n"
     "OP is open, create, seek, read, write, close or rename (repeatable)",
     TakeFault},
    {"--record", "FILE",
     "records the run into FILE: what the program took from outside,\n"
     "placed by the game's own progress (not with --pieces,\n"
     "--free-memory or --fail, which a recording does not keep)",
     [](Options& o, const char* value) -> std::string {
         o.record = value;
         return "";
     }},
    {"--replay", "FILE",
     "plays a recording back instead of a key script, in a folder with\n"
     "the data files its run started with: the same exit code and\n"
     "screens at the same moments of the game. The playback keeps its\n"
     "best scores in a copy of its own, so scores.hgh stays as it is",
     [](Options& o, const char* value) -> std::string {
         o.replay = value;
         return "";
     }},
    {"--replay-scores", "FILE", "with --replay: writes the best scores as the playback left them",
     [](Options& o, const char* value) -> std::string {
         o.replayScores = value;
         return "";
     }},
    {"--video", "FILE",
     "with --replay: writes the playback as a video into FILE, WebM (VP9)\n"
     "for FILE.webm, MP4 (H.264) for FILE.mp4: every frame of the game at\n"
     "its moment, the last screen held two seconds",
     [](Options& o, const char* value) -> std::string {
         o.video = value;
         return "";
     }},
    {"--video-size", "WxH",
     "the video's size in pixels, the picture scaled sharp to 4:3 in it\n"
     "(default 960x720)",
     [](Options& o, const char* value) -> std::string {
         if (!platform::ParseVideoSize(value, o.videoWidth, o.videoHeight))
             return "--video-size takes WxH, even numbers of pixels from 16 to 4096 each, not " +
                    Quoted(value);
         // Lets the runner refuse a size given without --video, even one equal to the default.
         o.videoSizeGiven = true;
         return "";
     }},
    {"--help", nullptr, "shows this text",
     [](Options& o, const char*) -> std::string {
         o.help = true;
         return "";
     }},
};

} // namespace

std::span<const platform::OptionRule<RunnerOptions>> RunnerOptionTable() {
    return Rules;
}

// Reads the options one by one, then checks them against each other, which has to wait until the
// end because they may come in any order. On false, error says why and options may be partly
// filled. The first conflict found is the one reported: --replay with --record gets the --replay
// message. What --video, --video-size and --replay-scores need beside them is checked in main.
bool ReadRunnerOptions(int argc, const char* const* argv, RunnerOptions& options,
                       std::string& error) {
    if (!platform::ReadOptions(RunnerOptionTable(), argc, argv, options, error)) return false;
    if (!options.replay.empty() &&
        (!options.keys.empty() || !options.pieces.empty() || options.timeGiven || options.daily ||
         options.memoryGiven || !options.faults.empty() || !options.record.empty())) {
        error = "--replay takes its input from the recording: not with --keys, --pieces, --time, "
                "--daily, --free-memory, --fail or --record";
        return false;
    }
    // The day's time of day is what seeds its pieces, so another time or a given list of pieces
    // would make it a different game. --daily with --record is allowed.
    if (options.daily && (options.timeGiven || !options.pieces.empty())) {
        error = "--daily plays the day's pieces: not with --time or --pieces";
        return false;
    }
    // --keys, --time and --daily pass, unlike with --replay.
    if (!options.record.empty() &&
        (!options.pieces.empty() || options.memoryGiven || !options.faults.empty())) {
        error = "--record keeps only what the program takes from outside: not with --pieces, "
                "--free-memory or --fail";
        return false;
    }
    return true;
}

std::string RunnerHelpText() {
    // The option list between the two raw strings comes from the table; the text around it is
    // written by hand, so changes to the key script, the exit codes or the data files have to be
    // carried over here. Line breaks and blanks inside the raw strings are printed as they stand.
    return std::string(R"(Usage: quibbo-headless [OPTION]...
Runs QUIBBO on the headless platform in the current folder: the real program (start-up, title
screen, games, name entry) on a virtual clock, driven by a key script; minutes of play take
milliseconds.
The data files klotzo.pal, lev.dat, yellow.fnx, hint1.vpc and klotzo.vpc are read from the
current folder, and scores.hgh is read and written there, as the game does.

Options:
)") + platform::OptionsHelp(RunnerOptionTable(), 26) +
           "\n" + R"(Key script: one event a line, TIME ACTION [ARGUMENT]; # starts a comment.
  TIME          milliseconds of virtual time since the program started (decimals allowed),
                or +N for N milliseconds after the TIME of the line before
  press KEY     the key goes down
  release KEY   the key comes up
  tap KEY       press, and release 1 ms later: a typed key, for the menus. During a game
                the play loop looks at the keys held down once a frame (about 12.6 ms), so
                there press a key and release it some frames later
  type TEXT     the rest of the line up to a comment (a # after a blank), UTF-8, each
                character typed into the BIOS keyboard as a person would type it, in code
                page 437, 1 ms apart
  break         Ctrl-Break
  KEY           Esc Enter Backspace Tab Space Up Down Left Right Home End PageUp PageDown
                Insert Delete F1..F12 A..Z 0..9 KP0..KP9 (the keypad with NumLock off)
                Minus Equals LeftBracket RightBracket Semicolon Quote Backquote Backslash
                Comma Period Slash KPPeriod KPEnter KPMultiply KPMinus KPPlus KPDivide
                Shift RightShift Ctrl RightCtrl Alt RightAlt CapsLock NumLock ScrollLock
                IntlBackslash LeftWin RightWin Menu; modifiers joined with +: Alt+F9,
                Shift+A, Ctrl+Alt+Delete. Names are taken in any case: tap q is tap Q,
                alt+pageup is Alt+PageUp
A script line that cannot be read stops the runner before the program starts, with the line
number and why: exit code 2. When the script has run out and the program waits for a key,
the runner stops at once, as --until does; without --keys it also says that it needs one.

Exit code: the program's own (0 after Quit, 1 too little memory, the DOS error number of a
failed file operation, 255 after Ctrl-Break on a menu); 124 when stopped; 2 for an option or
a script line that cannot be used; 65 for a recording that cannot be played, or whose
playback came out otherwise than the recorded run; 73 for a video or a --record file that
cannot be written, or a --replay-scores FILE that is a folder, a device or a FIFO (69 in a
build that makes no videos); after a playback as recorded, the DOS error number of a
--replay-scores list that could not be written (saved as scores.hgh is: 3 for a missing
folder, 5 for a link to anything but a list). What the program writes to the text screen
goes to standard error. The same folder contents, options and script give the same screens,
files and exit code, byte for byte, every run.
)";
}

} // namespace platform::headless
