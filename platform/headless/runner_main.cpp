// quibbo-headless: the real program on the headless platform, in the current folder, driven by
// a key script on a virtual clock. Tests, replays and scripted play run it.
#include "game/program.h"
#include "platform/backend.h"
#include "platform/headless/file_faults.h"
#include "platform/headless/headless.h"
#include "platform/headless/runner_options.h"
#include "platform/headless/script.h"
#include "platform/host/daily.h"
#include "platform/host/limits.h"
#include "platform/host/recorded_run.h"
#include "platform/host/video_run.h"
#include "platform/os/os_start.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/system.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int UsageExitCode = 2;

// Since this does not return, the parsers below call it without an else and rely on valid values
// from there on.
[[noreturn]] void Usage(const std::string& message) {
    std::fprintf(stderr, "quibbo-headless: %s\nquibbo-headless --help tells more.\n",
                 message.c_str());
    std::exit(UsageExitCode);
}

// A capture is only taken during the run; find out now, after the whole command line has
// been read, whether its file can be written (without cutting short what is there, which a link
// may point to), and leave no stale file of an earlier run behind.
void CheckScreenFile(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr) Usage("cannot write " + path + ": " + std::strerror(errno));
    std::fclose(file);
    std::remove(path.c_str());
}

std::vector<char> ReadScript(const std::string& path) {
    bool standardInput = path == "-";
    FILE* file = standardInput ? stdin : std::fopen(path.c_str(), "rb");
    if (file == nullptr) Usage("cannot read " + path + ": " + std::strerror(errno));
    std::vector<char> text;
    char buffer[4096];
    size_t got = 0;
    bool tooLarge = false;
    while (!tooLarge && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.insert(text.end(), buffer, buffer + got);
        tooLarge = text.size() > platform::MaxKeyScriptBytes;
    }
    bool failed = std::ferror(file) != 0;
    if (!standardInput) std::fclose(file);
    if (tooLarge)
        Usage((standardInput ? std::string("standard input") : path) +
              " is larger than any key script: at most " +
              std::to_string(platform::MaxKeyScriptBytes >> 20) +
              " MiB are read (the runner holds at most 65536 events)");
    if (failed) Usage("cannot read " + path);
    return text;
}

// Name entry waits for a key by looking between passes of its loop, not by a blocking read,
// so the headless clock cannot tell by itself that no key will come. Between passes the
// keyboard is the BIOS's; while a game runs it is the game's, and a game goes on without keys.
void StopWhenNoKeyWillCome(int32_t) {
    if (platform::GameOwnsKeyboard()) return;
    if (platform::ReplayingRun() ? platform::ReplayHasInputs()
                                 : platform::headless::Now() < platform::headless::LastEventTime())
        return;
    if (platform::BiosKeysWaiting()) return; // keys typed ahead are still to be read
    platform::headless::StopAt(platform::headless::Now() + 1);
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

int main(int argc, char** argv) {
    platform::os::StartProgram();
    platform::headless::Reset();
    platform::headless::RunnerOptions options;
    std::string error;
    if (!platform::headless::ReadRunnerOptions(argc, argv, options, error)) Usage(error);
    if (options.help) {
        std::fputs(platform::headless::RunnerHelpText().c_str(), stdout);
        return 0;
    }
    for (const platform::headless::RunnerOptions::Shot& shot : options.shots)
        CheckScreenFile(shot.path);
    if (!options.shotEnd.empty()) CheckScreenFile(options.shotEnd);

    if (!options.pieces.empty())
        platform::headless::SetPieceKinds(options.pieces.data(),
                                          static_cast<uint16_t>(options.pieces.size()));
    if (options.timeGiven)
        platform::headless::SetTimeOfDay(options.time.hour, options.time.minute,
                                         options.time.second, options.time.hundredths);
    if (options.daily) platform::StartDailyRun(options.day);
    if (options.memoryGiven) platform::headless::SetFreeMemory(options.freeMemory);
    for (const platform::headless::RunnerOptions::Fault& fault : options.faults)
        if (!platform::headless::InjectFault(fault.operation, fault.file.c_str(), fault.error,
                                             fault.nth))
            Usage("too many --fail, or a FILE name too long: " + fault.file);
    for (const platform::headless::RunnerOptions::Shot& shot : options.shots)
        if (!platform::headless::ScheduleShot(platform::UnitsFromMs(shot.ms), shot.path.c_str()))
            Usage("the --shot FILE name is too long: " + shot.path);
    // A stop at 0 would mean none: the first reading of the clock is the earliest there is.
    if (options.untilGiven) {
        uint64_t at = platform::UnitsFromMs(options.until);
        platform::headless::StopAt(at == 0 ? 1 : at);
    }
    if (!options.keys.empty()) {
        std::vector<char> script = ReadScript(options.keys);
        platform::headless::ScriptError error{};
        if (!platform::headless::ScheduleKeyScript(script.data(), script.size(), error)) {
            std::string name = options.keys == "-" ? "standard input" : options.keys;
            std::fprintf(stderr, "quibbo-headless: %s:%u: %s\n", name.c_str(),
                         static_cast<unsigned>(error.line), error.reason);
            return UsageExitCode;
        }
    }

    if (!options.replayScores.empty() && options.replay.empty())
        Usage("--replay-scores writes a playback's best scores: give it with --replay");
    if (!options.video.empty() && options.replay.empty())
        Usage("--video makes a video of a playback: give it with --replay");
    if (options.videoSizeGiven && options.video.empty())
        Usage("--video-size is the size of a video: give it with --video");
    platform::RecordedRunOptions recorded{options.record, options.replay, options.replayScores};
    std::string message;
    switch (platform::BeginRecordedRun(
        recorded, [] { platform::headless::StopNow(); }, message)) {
    case platform::RecordedRunStart::Ready:
        break;
    case platform::RecordedRunStart::CannotWriteFile:
        std::fprintf(stderr, "quibbo-headless: %s\n", message.c_str());
        return platform::CannotWriteExitCode;
    case platform::RecordedRunStart::CannotPlayRecording:
        std::fprintf(stderr, "quibbo-headless: %s\n", message.c_str());
        return platform::RecordingExitCode;
    }

    if (!options.video.empty()) {
        if (!platform::StartRunVideo(
                options.video, options.videoWidth, options.videoHeight,
                [] { platform::headless::StopNow(); }, message)) {
            std::fprintf(stderr, "quibbo-headless: %s\n", message.c_str());
            return platform::VideosAvailable() ? platform::CannotWriteExitCode
                                               : platform::NoVideoExitCode;
        }
        platform::headless::SetClockWatch(platform::FollowRunVideo);
    }

    platform::headless::SetIdleObserver(StopWhenNoKeyWillCome);
    platform::headless::EchoTextToStderr(true);
    int code = platform::RunProgram(QuibboProgram);
    std::vector<std::string> messages;
    code = platform::EndRecordedRun(recorded, code, platform::headless::WasStopped(), messages);
    if (!options.video.empty() && !platform::FinishRunVideo(platform::headless::Now(), message)) {
        // The run was played for its video alone: how the playback ended says nothing more.
        std::fprintf(stderr, "quibbo-headless: %s\n", message.c_str());
        return platform::CannotWriteExitCode;
    }
    for (const std::string& line : messages)
        std::fprintf(stderr, "quibbo-headless: %s\n", line.c_str());
    if (!options.shotEnd.empty() && !platform::headless::SaveScreen(options.shotEnd.c_str()))
        std::fprintf(stderr, "quibbo-headless: could not write %s\n", options.shotEnd.c_str());
    if (platform::headless::WasStopped())
        std::fprintf(stderr, "stopped at %s ms\n",
                     ShownMs(platform::MsFromUnits(platform::headless::Now())).c_str());
    // A capture that was asked for and never made is named, so that no one looks for it.
    for (size_t i = 0; i < options.shots.size(); ++i)
        if (!platform::headless::ShotTaken(static_cast<uint16_t>(i)))
            std::fprintf(stderr, "quibbo-headless: no --shot %s:%s, the program ended first\n",
                         ShownMs(options.shots[i].ms).c_str(), options.shots[i].path.c_str());
    bool untilCame =
        options.untilGiven && platform::headless::Now() >= platform::UnitsFromMs(options.until);
    if (platform::headless::WasStopped() && !untilCame && options.keys.empty() &&
        options.replay.empty())
        std::fprintf(stderr, "quibbo-headless: the program waits for a key, and without a key "
                             "script none will come: give one with --keys FILE (see --help)\n");
    return code;
}
