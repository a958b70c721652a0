// A recording played to its end on a fresh headless machine, through the one playback driver,
// as the board checks a run: twice, and the two playbacks must come out alike to the last
// game, list and clock reading, since a fresh machine is all a playback may depend on.
#include "fuzz_support.h"

#include "game/program.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/host/playback.h"
#include "platform/host/recording.h"
#include "platform/host/timer_units.h"
#include "platform/os/os_folders.h"

#include <cstdlib>
#include <string>

namespace {

// Far beyond what a fuzzed recording needs to show a fault, short enough for many runs a
// second: minutes of play, and progress points past the last input (the board's slack).
constexpr double MaxPlayMs = 3 * 60 * 1000;
constexpr uint64_t PointSlack = 100000;

uint64_t Points = 0;
uint64_t PointLimit = 0;

void CountPoint() {
    if (++Points > PointLimit) platform::headless::StopNow();
}

// As the runner and the board: a playback with no input left while the game waits for one stops.
void StopWhenNoKeyWillCome(int32_t) {
    if (platform::GameOwnsKeyboard() || platform::ReplayHasInputs()) return;
    if (platform::BiosKeysWaiting()) return;
    platform::headless::StopAt(platform::headless::Now() + 1);
}

struct Outcome {
    platform::PlayedRun run;
    uint64_t now;
};

Outcome Play(const platform::Recording& recording) {
    platform::headless::FreshStart();
    platform::os::UseFolders(platform::os::Folders{QUIBBO_FUZZ_DATA, ""});
    platform::headless::SetIdleObserver(StopWhenNoKeyWillCome);
    platform::headless::StopAt(platform::UnitsFromMs(MaxPlayMs));
    Points = 0;
    uint32_t last = recording.inputs.empty() ? 0 : recording.inputs.back().at;
    if (recording.stopped && recording.stopAt > last) last = recording.stopAt;
    PointLimit = static_cast<uint64_t>(last) + PointSlack;
    Outcome outcome;
    outcome.run = platform::PlayRecording(
        QuibboProgram, recording, [] { platform::headless::StopNow(); }, CountPoint,
        platform::headless::WasStopped);
    outcome.now = platform::headless::Now();
    return outcome;
}

bool SameGames(const std::vector<platform::PlayedGame>& a,
               const std::vector<platform::PlayedGame>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].score != b[i].score || a[i].level != b[i].level || a[i].rows != b[i].rows ||
            a[i].finished != b[i].finished || a[i].nameAsked != b[i].nameAsked ||
            a[i].nameEntered != b[i].nameEntered || a[i].place != b[i].place ||
            a[i].name != b[i].name)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::Recording recording;
    uint32_t line = 0;
    std::string reason;
    if (!platform::ParseRecording(reinterpret_cast<const char*>(data), size, recording, line,
                                  reason))
        return 0;
    // One of format 1 plays only beside the list it started from, which a fuzzed one lacks.
    if (!platform::GiveStartingList(recording, false, {}, reason)) return 0;
    Outcome first = Play(recording);
    Outcome second = Play(recording);
    const platform::PlayedRun &a = first.run, &b = second.run;
    if (a.exitCode != b.exitCode || a.stopped != b.stopped || a.outcome != b.outcome ||
        a.inputsLeft != b.inputsLeft || a.difference != b.difference || a.listLeft != b.listLeft ||
        a.list != b.list || !SameGames(a.games, b.games) || first.now != second.now)
        std::abort();
    return 0;
}
