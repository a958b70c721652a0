// quibbo-headless: the real program on the headless platform, in the current folder, driven by
// a key script on a virtual clock. Tests, replays and scripted play run it.
#include "game/program.h"
#include "platform/backend.h"
#include "platform/headless/file_faults.h"
#include "platform/headless/headless.h"
#include "platform/headless/script.h"
#include "platform/keyboard.h"
#include "platform/replay.h"
#include "platform/system.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The limits quoted here are enforced elsewhere and must be changed together with them: 64 shots
// in ParseShot, error numbers 1 to 255 in ParseFault, the kinds 1 to 7 in ParsePieces, the default
// time in Reset.
const char HelpText[] = R"(Usage: quibbo-headless [OPTION]...
Runs QUIBBO on the headless platform in the current folder: the real program (start-up, title
screen, games, name entry) on a virtual clock, driven by a key script; minutes of play take
milliseconds.
The data files klotzo.pal, lev.dat, yellow.fnx, hint1.vpc and klotzo.vpc are read from the
current folder, and scores.hgh is read and written there, as the game does.

Options:
  --keys FILE             the key script; - reads standard input
  --pieces LIST           piece kinds 1 to 7, comma-separated, that the random source gives
                          first, in order; after them the seeded generator goes on
  --time HH:MM:SS.CC      the time of day the program reads and seeds the random pieces from
                          (default 12:00:00.00)
  --free-memory BYTES     the largest free heap block the platform reports
  --shot MS:FILE          the screen when the virtual clock reaches MS milliseconds; FILE
                          ending in .png is a PNG with the palette applied, ending in .raw the
                          64000 palette indices, row by row (repeatable, at most 64); a
                          shot whose time never comes is named on standard error
  --shot-end FILE         the screen when the program ends or is stopped (black after Quit,
                          which gives the display back to text mode)
  --until MS              stops the program when the virtual clock reaches MS milliseconds:
                          exit code 124 and "stopped at MS ms" on standard error
  --fail OP:FILE:ERROR[:N]
                          makes the Nth (default the first) OP on FILE fail with the DOS error
                          number ERROR (1 to 255), or with "short" move fewer bytes than asked;
                          OP is open, create, seek, read, write, close or rename (repeatable)
  --record FILE           records the run into FILE: what the program took from outside,
                          placed by the game's own progress (not with --pieces,
                          --free-memory or --fail, which a recording does not keep)
  --replay FILE           plays a recording back instead of a key script, in a folder with
                          the data files and the scores.hgh its run started with: the same
                          exit code, scores.hgh and screens at the same moments of the game
  --help                  shows this text

Key script: one event a line, TIME ACTION [ARGUMENT]; # starts a comment.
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
                Comma Period Slash KPPeriod KPEnter Shift RightShift Ctrl RightCtrl Alt
                RightAlt; modifiers joined with +: Alt+F9, Shift+A, Ctrl+Alt+Delete. Names
                are taken in any case: tap q is tap Q, alt+pageup is Alt+PageUp
A script line that cannot be read stops the runner before the program starts, with the line
number and why: exit code 2. When the script has run out and the program waits for a key,
the runner stops at once, as --until does; without --keys it also says that it needs one.

Exit code: the program's own (0 after Quit, 1 too little memory, the DOS error number of a
failed file operation, 255 after Ctrl-Break on a menu); 124 when stopped; 2 for an option, a
script line or a recording that cannot be used. What the program writes to the text screen
goes to standard error. The same folder contents, options and script give the same screens,
files and exit code, byte for byte, every run.
)";

constexpr int UsageExitCode = 2;

// The milliseconds are kept as given, for the messages after the run; main converts them to timer
// units when it schedules the shot.
struct Shot {
    double ms;
    std::string path;
};

// The Given flags tell an option that was set from a default with the same value: --until 0 and
// --free-memory 0 are both valid requests. For the strings and vectors, empty means not given.
struct Options {
    std::string keys;
    std::vector<uint8_t> pieces;
    bool timeGiven = false;
    uint8_t hour = 12, minute = 0, second = 0, hundredths = 0;
    bool memoryGiven = false;
    uint32_t freeMemory = 0;
    std::vector<Shot> shots;
    std::string shotEnd;
    double until = 0;
    bool untilGiven = false;
    struct Fault {
        headless::FileOperation operation;
        std::string file;
        uint16_t error;
        uint16_t nth;
    };
    std::vector<Fault> faults;
    std::string record;
    std::string replay;
};

// Since this does not return, the parsers below call it without an else and rely on valid values
// from there on.
[[noreturn]] void Usage(const std::string& message) {
    std::fprintf(stderr, "quibbo-headless: %s\nquibbo-headless --help tells more.\n",
                 message.c_str());
    std::exit(UsageExitCode);
}

// A whole decimal number from low to high, nothing around it.
bool ParseNumber(const std::string& text, uint64_t low, uint64_t high, uint64_t& value) {
    // 19 digits stay below 10^19, which fits in 64 unsigned bits, so the sum cannot overflow
    // before the range is checked. On failure value may hold a partial number.
    if (text.empty() || text.size() > 19) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value >= low && value <= high;
}

// There is at least one part, even for empty text, and neighbouring separators give empty parts:
// "1,,2" becomes "1", "" and "2". The callers leave it to ParseNumber or their own tests to refuse
// the empty ones.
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

// The range is tested only after a successful parse. The option's name is passed in for the
// message, as --shot and --until share this check.
double Milliseconds(const std::string& text, const char* option) {
    double ms = 0;
    if (!headless::ParseMilliseconds(text.data(), text.size(), ms) ||
        ms > headless::LongestScriptMs)
        Usage(std::string(option) + " takes milliseconds, at most a day, not \"" + text + "\"");
    return ms;
}

// A repeated --pieces adds to the list, and the limit applies to the total. It matches the 4096 at
// which SetPieceKinds would cut the list without a word. A trailing comma leaves an empty part and
// is refused.
void ParsePieces(const std::string& text, Options& options) {
    for (const std::string& part : Split(text, ',')) {
        uint64_t kind = 0;
        if (!ParseNumber(part, 1, 7, kind))
            Usage("--pieces takes kinds 1 to 7, comma-separated, not \"" + text + "\"");
        options.pieces.push_back(static_cast<uint8_t>(kind));
    }
    if (options.pieces.size() > 4096) Usage("--pieces takes at most 4096 kinds");
}

// Hours, minutes and seconds take one or two digits, and the hundredths may be left out.
// "9:05:07.5" gives 9, 5, 7 and 50.
void ParseTime(const std::string& text, Options& options) {
    std::vector<std::string> parts = Split(text, ':');
    // When the text does not have three fields, seconds gets a harmless copy, and the first test
    // below refuses the input.
    std::vector<std::string> seconds = parts.size() == 3 ? Split(parts[2], '.') : parts;
    uint64_t h = 0, m = 0, s = 0, c = 0;
    // The order of the tests matters: the number of fields is settled before parts and seconds are
    // indexed, and the second half of seconds is read only when there is one.
    bool ok =
        parts.size() == 3 && seconds.size() <= 2 && parts[0].size() <= 2 && parts[1].size() <= 2 &&
        seconds[0].size() <= 2 && ParseNumber(parts[0], 0, 23, h) &&
        ParseNumber(parts[1], 0, 59, m) && ParseNumber(seconds[0], 0, 59, s) &&
        (seconds.size() == 1 || (seconds[1].size() <= 2 && ParseNumber(seconds[1], 0, 99, c)));
    if (!ok) Usage("--time takes HH:MM:SS.CC, not \"" + text + "\"");
    // One digit after the point means tenths.
    if (seconds.size() == 2 && seconds[1].size() == 1) c *= 10;
    // Options are written only now, when all four numbers have passed.
    options.timeGiven = true;
    options.hour = static_cast<uint8_t>(h);
    options.minute = static_cast<uint8_t>(m);
    options.second = static_cast<uint8_t>(s);
    options.hundredths = static_cast<uint8_t>(c);
}

// The name must be longer than its ending, so a bare ".png" is refused, and the case must match.
bool ScreenFileName(const std::string& path) {
    auto endsWith = [&](const char* ending) {
        size_t n = std::strlen(ending);
        return path.size() > n && path.compare(path.size() - n, n, ending) == 0;
    };
    return endsWith(".png") || endsWith(".raw");
}

// A capture is only taken during the run; find out now whether its file can be written, and
// leave no stale file of an earlier run behind.
void CheckScreenFile(const std::string& path, const char* option) {
    // The ending is tested before the file is opened, because opening with "wb" empties an
    // existing file. A slip such as --shot-end scores.hgh is thus refused with the scores intact.
    if (!ScreenFileName(path)) Usage(std::string(option) + " takes a FILE ending in .png or .raw");
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) Usage("cannot write " + path + ": " + std::strerror(errno));
    std::fclose(file);
    std::remove(path.c_str());
}

// The first colon separates, so the path may contain further colons: "1500:a.png" is a capture to
// a.png at 1500 ms.
void ParseShot(const std::string& text, Options& options) {
    size_t colon = text.find(':');
    if (colon == std::string::npos) Usage("--shot takes MS:FILE, not \"" + text + "\"");
    std::string path = text.substr(colon + 1);
    CheckScreenFile(path, "--shot");
    options.shots.push_back(Shot{Milliseconds(text.substr(0, colon), "--shot"), path});
    // The same limit as MaxShots in the headless backend, so there a refused shot can only mean a
    // path that is too long.
    if (options.shots.size() > 64) Usage("at most 64 --shot");
}

// "read:lev.dat:5:2" makes the second read of lev.dat fail with error 5; without the last field it
// would be the first read. As the colon separates the fields, a file name cannot contain one.
void ParseFault(const std::string& text, Options& options) {
    using headless::FileOperation;
    std::vector<std::string> parts = Split(text, ':');
    if (parts.size() < 3 || parts.size() > 4 || parts[1].empty())
        Usage("--fail takes OPERATION:FILE:ERROR[:N], not \"" + text + "\"");
    Options::Fault fault{FileOperation::Open, parts[1], 0, 1};
    bool known = false;
    // Walks the operations by value, which relies on their running without gaps from 0 to Rename.
    // An operation added after Rename would be unknown here until this bound is moved.
    for (uint8_t op = 0; op <= static_cast<uint8_t>(FileOperation::Rename); ++op) {
        if (parts[0] == headless::OperationName(static_cast<FileOperation>(op))) {
            fault.operation = static_cast<FileOperation>(op);
            known = true;
        }
    }
    if (!known)
        Usage("--fail: unknown operation \"" + parts[0] +
              "\" (open, create, seek, read, write, close, rename)");
    uint64_t number = 0;
    // "short" is looked for before the number, as it takes the place of an error number in the
    // same field.
    if (parts[2] == "short")
        fault.error = headless::ShortTransfer;
    else if (ParseNumber(parts[2], 1, 255, number))
        fault.error = static_cast<uint16_t>(number);
    else
        Usage("--fail: ERROR is a DOS error number 1 to 255 or short, not \"" + parts[2] + "\"");
    if (parts.size() == 4) {
        // The upper bound is what the 16-bit nth can hold, and 0 is refused because the count
        // starts at 1.
        if (!ParseNumber(parts[3], 1, 65535, number))
            Usage("--fail: N counts from 1, not \"" + parts[3] + "\"");
        fault.nth = static_cast<uint16_t>(number);
    }
    options.faults.push_back(fault);
}

// Takes both "--name value" and "--name=value". Options are handled from left to right, so the
// first bad one ends the run with its message, and those before it have already been checked,
// including the trial opening of screen files.
Options ParseArguments(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        std::string value;
        bool hasValue = false;
        // The first equals sign separates, so a value may contain others. Without leading dashes
        // the argument is left whole and is refused below as unknown.
        size_t equals = option.find('=');
        if (option.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = option.substr(equals + 1);
            option = option.substr(0, equals);
            hasValue = true;
        }
        if (option == "--help") {
            std::fputs(HelpText, stdout);
            std::exit(0);
        }
        // This list and the chain of branches below must be kept in step: a name listed without a
        // branch would take its value and do nothing with it.
        const char* known[] = {"--keys",     "--pieces", "--time", "--free-memory", "--shot",
                               "--shot-end", "--until",  "--fail", "--record",      "--replay"};
        bool isKnown = false;
        for (const char* name : known)
            isKnown = isKnown || option == name;
        if (!isKnown) Usage("unknown option \"" + option + "\"");
        if (!hasValue) {
            if (i + 1 >= argc) Usage(option + " needs a value");
            // The next argument is taken whatever it looks like, which lets "--keys -" through,
            // but also makes an option after a forgotten value become that value.
            value = argv[++i];
        }
        // A second --keys is refused. --pieces, --shot and --fail add up, and for the other
        // options the last one given counts.
        if (option == "--keys") {
            if (!options.keys.empty()) Usage("--keys given twice");
            if (value.empty()) Usage("--keys needs a FILE, or - for standard input");
            options.keys = value;
        } else if (option == "--pieces") {
            ParsePieces(value, options);
        } else if (option == "--time") {
            ParseTime(value, options);
        } else if (option == "--free-memory") {
            uint64_t bytes = 0;
            // The bound is the largest 32-bit number, so the cast below loses nothing.
            if (!ParseNumber(value, 0, 0xFFFFFFFFu, bytes))
                Usage("--free-memory takes a number of bytes, not \"" + value + "\"");
            options.memoryGiven = true;
            options.freeMemory = static_cast<uint32_t>(bytes);
        } else if (option == "--shot") {
            ParseShot(value, options);
        } else if (option == "--shot-end") {
            CheckScreenFile(value, "--shot-end");
            options.shotEnd = value;
        } else if (option == "--until") {
            options.until = Milliseconds(value, "--until");
            options.untilGiven = true;
        } else if (option == "--fail") {
            ParseFault(value, options);
        } else if (option == "--record") {
            if (value.empty()) Usage("--record needs a FILE");
            options.record = value;
        } else if (option == "--replay") {
            if (value.empty()) Usage("--replay needs a FILE");
            options.replay = value;
        }
    }
    // Combinations are checked after the loop, so the order on the command line does not matter.
    // --until and the two shot options remain allowed with a replay, as they do not change what
    // the program is given.
    if (!options.replay.empty() &&
        (!options.keys.empty() || !options.pieces.empty() || options.timeGiven ||
         options.memoryGiven || !options.faults.empty() || !options.record.empty()))
        Usage("--replay takes its input from the recording: not with --keys, --pieces, --time, "
              "--free-memory, --fail or --record");
    if (!options.record.empty() &&
        (!options.pieces.empty() || options.memoryGiven || !options.faults.empty()))
        Usage("--record keeps only what the program takes from outside: not with --pieces, "
              "--free-memory or --fail");
    return options;
}

// The file is read as bytes, without translating line ends. Standard input is read to its end but
// not closed, as it was not opened here.
std::vector<char> ReadScript(const std::string& path) {
    bool standardInput = path == "-";
    FILE* file = standardInput ? stdin : std::fopen(path.c_str(), "rb");
    if (file == nullptr) Usage("cannot read " + path + ": " + std::strerror(errno));
    std::vector<char> text;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.insert(text.end(), buffer, buffer + got);
    // fread gives 0 at the end and on an error alike, so ferror decides, and it must be asked
    // before the file is closed.
    bool failed = std::ferror(file) != 0;
    if (!standardInput) std::fclose(file);
    if (failed) Usage("cannot read " + path);
    return text;
}

// Name entry waits for a key by looking between passes of its loop, not by a blocking read,
// so the headless clock cannot tell by itself that no key will come. Between passes the
// keyboard is the BIOS's; while a game runs it is the game's, and a game goes on without keys.
void StopWhenNoKeyWillCome(int32_t) {
    if (platform::GameOwnsKeyboard()) return;
    // Without a replay, shots and breaks count as events too, so a shot scheduled after the last
    // key is still reached before the run is stopped.
    if (platform::ReplayingRun() ? platform::ReplayHasInputs()
                                 : headless::Now() < headless::LastEventTime())
        return;
    if (platform::BiosKeysWaiting()) return; // keys typed ahead are still to be read
    // The observer runs before the clock jumps, so a hint with time left stops in its own jump;
    // otherwise the next clock reading does it. Adding 1 also keeps the time from being 0, which
    // would mean no limit.
    headless::StopAt(headless::Now() + 1);
}

void StopReplay() {
    headless::StopNow();
}

// Reads and checks a recording and starts playing it back; exits with 2 when it cannot be used.
void StartReplay(const std::string& path) {
    // Static, so that the recording outlives this function and is there while the program runs.
    static platform::Recording recording;
    std::string message;
    if (!platform::LoadRecording(path.c_str(), recording, message)) {
        std::fprintf(stderr, "quibbo-headless: %s\n", message.c_str());
        std::exit(UsageExitCode);
    }
    platform::StartReplay(recording, StopReplay);
}

// Any other outcome gives null, and main then prints nothing about the replay.
const char* ReplayDifference(platform::ReplayOutcome outcome) {
    switch (outcome) {
    case platform::ReplayOutcome::RanOut:
        return "the program waited for a key that the recording does not have";
    case platform::ReplayOutcome::Differs:
        return "the program ended otherwise than the recorded run";
    default:
        return nullptr;
    }
}

// Milliseconds as short as they can be said: "1500", "16.5".
std::string ShownMs(double ms) {
    // 1500 is printed as "1500.000", cut to "1500." and then to "1500"; 16.5 ends as "16.5". The
    // decimal point stops the search for zeros, so those of the whole part survive and 0 gives
    // "0".
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", ms);
    std::string shown = text;
    shown.erase(shown.find_last_not_of('0') + 1);
    if (shown.back() == '.') shown.pop_back();
    return shown;
}

} // namespace

// Sets up the machine from the options, runs the program once, then writes and reports what was
// asked for. Failures before the run exit with 2; failures to save afterwards are only reported,
// and the program's own exit code is returned.
int main(int argc, char** argv) {
    // Comes before everything that schedules or sets something, because it would wipe that out
    // again.
    headless::Reset();
    Options options = ParseArguments(argc, argv);

    if (!options.pieces.empty())
        headless::SetPieceKinds(options.pieces.data(),
                                static_cast<uint16_t>(options.pieces.size()));
    if (options.timeGiven)
        headless::SetTimeOfDay(options.hour, options.minute, options.second, options.hundredths);
    if (options.memoryGiven) headless::SetFreeMemory(options.freeMemory);
    // A repeated --fail plans a further fault; the options may hold more than the plan takes, and
    // the first one refused ends the run.
    for (const Options::Fault& fault : options.faults)
        if (!headless::InjectFault(fault.operation, fault.file.c_str(), fault.error, fault.nth))
            Usage("too many --fail, or a FILE name too long: " + fault.file);
    // Shots are scheduled in the order of the options, so the index in options.shots is also the
    // shot number used after the run. They enter the queue before the key script, so at equal
    // times the screen is captured before the key is delivered.
    for (const Shot& shot : options.shots)
        if (!headless::ScheduleShot(headless::UnitsFromMs(shot.ms), shot.path.c_str()))
            Usage("the --shot FILE name is too long: " + shot.path);
    // A stop at 0 would mean none: the first reading of the clock is the earliest there is.
    if (options.untilGiven) {
        uint64_t at = headless::UnitsFromMs(options.until);
        headless::StopAt(at == 0 ? 1 : at);
    }
    // A script that cannot be used ends the runner here, before the program has run, with the
    // source's name and line in front of the reason.
    if (!options.keys.empty()) {
        std::vector<char> script = ReadScript(options.keys);
        headless::ScriptError error{};
        if (!headless::ScheduleKeyScript(script.data(), script.size(), error)) {
            std::string name = options.keys == "-" ? "standard input" : options.keys;
            std::fprintf(stderr, "quibbo-headless: %s:%u: %s\n", name.c_str(),
                         static_cast<unsigned>(error.line), error.reason);
            return UsageExitCode;
        }
    }

    // Append mode creates a missing file but leaves an existing one as it is, so a run that breaks
    // off later does not cost an earlier recording.
    if (!options.record.empty()) {
        // Find out now whether the recording can be written, not after the run.
        FILE* file = std::fopen(options.record.c_str(), "ab");
        if (file == nullptr) Usage("cannot write " + options.record + ": " + std::strerror(errno));
        std::fclose(file);
        platform::StartRecording();
    }
    // ParseArguments has refused --record together with --replay, so at most one of the two is
    // active in a run.
    if (!options.replay.empty()) StartReplay(options.replay);

    headless::SetIdleObserver(StopWhenNoKeyWillCome);
    headless::EchoTextToStderr(true);
    // A stop unwinds to here as a program end with code 124. The code alone does not prove a stop,
    // so the reports below ask WasStopped.
    int code = platform::RunProgram(QuibboProgram);
    // The recording is told both the exit code and whether the run was stopped, and is completed
    // before it is written.
    if (!options.record.empty() &&
        !platform::SaveRecording(options.record.c_str(),
                                 platform::FinishRecording(code, headless::WasStopped())))
        std::fprintf(stderr, "quibbo-headless: could not write %s\n", options.record.c_str());
    if (!options.replay.empty()) {
        if (const char* difference = ReplayDifference(platform::FinishReplay(code)))
            std::fprintf(stderr, "quibbo-headless: %s: %s\n", options.replay.c_str(), difference);
    }
    // Taken from video memory after the program has ended, so it shows the screen as its last
    // steps left it.
    if (!options.shotEnd.empty() && !headless::SaveScreen(options.shotEnd.c_str()))
        std::fprintf(stderr, "quibbo-headless: could not write %s\n", options.shotEnd.c_str());
    if (headless::WasStopped())
        std::fprintf(stderr, "stopped at %s ms\n",
                     ShownMs(headless::MsFromUnits(headless::Now())).c_str());
    // A capture that was asked for and never made is named, so that no one looks for it.
    for (size_t i = 0; i < options.shots.size(); ++i)
        if (!headless::ShotTaken(static_cast<uint16_t>(i)))
            std::fprintf(stderr, "quibbo-headless: no --shot %s:%s, the program ended first\n",
                         ShownMs(options.shots[i].ms).c_str(), options.shots[i].path.c_str());
    // Tells a stop at the time limit from one for want of a key, so that the hint below is not
    // given to someone who asked for the limit. It converts the limit as above, and a stop there
    // leaves the clock at or past it.
    bool untilCame = options.untilGiven && headless::Now() >= headless::UnitsFromMs(options.until);
    if (headless::WasStopped() && !untilCame && options.keys.empty() && options.replay.empty())
        std::fprintf(stderr, "quibbo-headless: the program waits for a key, and without a key "
                             "script none will come: give one with --keys FILE (see --help)\n");
    // 124 after a stop, otherwise what the program ended with; a failed capture or recording does
    // not change it.
    return code;
}
