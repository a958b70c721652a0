// The check of a run: the recording is played through the one playback driver in the process,
// on the headless machine freshly reset, reading the data files from the release's folder and
// keeping the run's best scores in memory, so that a check writes no file.
#include "board/playback.h"

#include "game/program.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/host/cp437.h"
#include "platform/host/playback.h"
#include "platform/host/recording_files.h"
#include "platform/os/os_folders.h"
#include "scores/name_entry.h"

#include <chrono>

namespace board {
namespace {

// What the check's limits follow during one playback.
struct Limits {
    std::chrono::steady_clock::time_point deadline;
    uint64_t points = 0;
    uint64_t pointLimit = 0;
    bool tooSlow = false;
    bool tooLong = false;
};

Limits* Current = nullptr;

void Observe() {
    Limits& limits = *Current;
    if (++limits.points > limits.pointLimit) {
        limits.tooLong = true;
        platform::headless::StopNow();
    }
    if ((limits.points & 1023) == 0 && std::chrono::steady_clock::now() > limits.deadline) {
        limits.tooSlow = true;
        platform::headless::StopNow();
    }
}

// As the runner does: a playback that has no input left while the game waits for one stops.
void StopWhenNoKeyWillCome(int32_t) {
    if (platform::GameOwnsKeyboard() || platform::ReplayHasInputs()) return;
    if (platform::BiosKeysWaiting()) return;
    platform::headless::StopAt(platform::headless::Now() + 1);
}

void StopPlayback() {
    platform::headless::StopNow();
}

const char* const* DataNames = platform::RecordedFileNames;

} // namespace

bool LoadReleaseData(const std::string& folder, ReleaseData& data, std::string& error) {
    data.folder = folder;
    // Read as the game reads them during a playback.
    platform::os::UseFolders(platform::os::Folders{folder, ""});
    for (int i = 0; i < 5; ++i) {
        if (!platform::GameFileDigest(DataNames[i], data.digests[i])) {
            error = "cannot read " + folder + "/" + DataNames[i];
            return false;
        }
    }
    return true;
}

CheckedRun CheckRecording(const std::string& text, const ReleaseData& data,
                          const CheckLimits& limits) {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return CheckRecording(text, data, limits,
                          std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

bool ValidName(const std::string& name, std::string& error) {
    uint8_t cp437[64];
    size_t length =
        name.size() > 64 ? 0 : platform::Utf8ToCp437(name.data(), name.size(), cp437, sizeof cp437);
    // Converted back, the name must be what was sent: nothing dropped on the way.
    std::string back;
    for (size_t i = 0; i < length; ++i) {
        char utf8[4];
        back.append(utf8, platform::Cp437ToUtf8(cp437[i], utf8));
    }
    bool ok = length >= 1 && length <= NameEntryCapacity && back == name;
    for (size_t i = 0; ok && i < length; ++i)
        ok = InNameCharSet(cp437[i]);
    if (!ok)
        error = "a name is 1 to 18 characters: letters A to Z and a to z, ä ö ü Ä Ö Ü ß, digits "
                "and spaces";
    return ok;
}

std::string DayWindowFault(const platform::Day& day, int64_t nowSeconds) {
    int64_t start = platform::DayNumber(day) * 86400;
    if (nowSeconds < start)
        return "the day " + platform::FormatDay(day) +
               " has not begun in UTC: its game is taken "
               "from its start";
    if (nowSeconds >= start + DayTakesRunsSeconds)
        return "the day " + platform::FormatDay(day) +
               " is over: its table took runs until 24 "
               "hours after its end in UTC";
    return "";
}

CheckedRun CheckRecording(const std::string& text, const ReleaseData& data,
                          const CheckLimits& limits, int64_t nowSeconds) {
    CheckedRun run;
    platform::Recording recording;
    uint32_t line = 0;
    std::string reason;
    if (!platform::ParseRecording(text.data(), text.size(), recording, line, reason)) {
        run.error = "the recording is damaged: line " + std::to_string(line) + ": " + reason;
        return run;
    }
    for (int i = 0; i < 5; ++i)
        if (recording.digests[i] != data.digests[i]) {
            run.error = std::string("the recording was made with another ") + DataNames[i] +
                        " than this board's release: only runs on the release's data files count";
            return run;
        }
    // A day's run is the day's only with the day's time, which alone gives the day's pieces.
    if (recording.daily) {
        run.error = platform::DailyTimeFault(recording);
        if (run.error.empty()) run.error = DayWindowFault(recording.day, nowSeconds);
        if (!run.error.empty()) return run;
        run.day = platform::FormatDay(recording.day);
    }
    // A run that started from a list of its own can be played only on that list: a recording
    // of format 2 carries it, one of format 1 does not.
    if (!platform::GiveStartingList(recording, false, {}, reason)) {
        run.error = "the recording's run started from a best-scores list that the recording "
                    "does not carry: record from a fresh list";
        return run;
    }

    // Whatever the last check left (a game stopped in the middle, a limit), this one starts as
    // a fresh process would.
    platform::headless::FreshStart();
    platform::os::UseFolders(platform::os::Folders{data.folder, ""});
    Limits watch;
    uint32_t last = recording.inputs.empty() ? 0 : recording.inputs.back().at;
    if (recording.stopped && recording.stopAt > last) last = recording.stopAt;
    watch.pointLimit = static_cast<uint64_t>(last) + limits.progressSlack;
    watch.deadline = std::chrono::steady_clock::now() +
                     std::chrono::microseconds(static_cast<int64_t>(limits.maxCheckSeconds * 1e6));
    Current = &watch;
    platform::headless::SetIdleObserver(StopWhenNoKeyWillCome);
    uint64_t limitUnits = platform::UnitsFromMs(static_cast<double>(limits.maxGameMs));
    platform::headless::StopAt(limitUnits);
    platform::PlayedRun played = platform::PlayRecording(QuibboProgram, recording, StopPlayback,
                                                         Observe, platform::headless::WasStopped);
    bool timeOut = played.stopped && platform::headless::Now() >= limitUnits;
    Current = nullptr;
    run.lengthMs = static_cast<uint64_t>(platform::MsFromUnits(platform::headless::Now()));

    if (watch.tooSlow)
        run.error = "the recording took longer than " +
                    std::to_string(static_cast<int>(limits.maxCheckSeconds)) +
                    " s to check: refused";
    else if (timeOut)
        run.error = "the run lasts longer than the board takes (" +
                    std::to_string(limits.maxGameMs / 60000) + " minutes of play)";
    else if (watch.tooLong)
        run.error = "the game went on far past the recording's last input: it does not end "
                    "where the recording says";
    else if (played.outcome == platform::ReplayOutcome::RanOut)
        run.error = "the recording does not play through: the game waited for a key that the "
                    "recording does not have";
    else if (played.outcome != platform::ReplayOutcome::Complete)
        run.error = "the recording does not play through: the game ended otherwise than the "
                    "recording says";
    else if (played.games.empty())
        run.error = "the recording holds no game";
    if (!run.error.empty()) return run;

    run.games = std::move(played.games);
    for (size_t i = 1; i < run.games.size(); ++i)
        if (run.games[i].score > run.games[run.best].score) run.best = i;
    if (run.games[run.best].score <= 0) {
        run.error = "the run scored no points";
        return run;
    }
    run.accepted = true;
    return run;
}

} // namespace board
