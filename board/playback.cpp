// The check of a run on today's replay code: the recording is played in the process on the
// headless machine, reading the data files from the release's folder and keeping the run's
// best scores in a scratch file of the board's own, which is cleared before every playback.
#include "board/playback.h"

#include "game/counters.h"
#include "game/program.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/host/cp437.h"
#include "platform/host/replay.h"
#include "platform/pc/system.h"
#include "platform/posix/posix_folders.h"
#include "scores/highscores.h"
#include "scores/name_entry.h"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace board {
namespace {

// What the progress observer follows during one playback.
struct Watch {
    std::chrono::steady_clock::time_point deadline;
    uint64_t points = 0;
    uint64_t pointLimit = 0;
    bool tooSlow = false;
    bool tooLong = false;
    bool inGame = false;
    bool namePending = false; // the last game's name entry is not settled yet
    HighScoreList before{};   // the list as the last game ended
    uint8_t place = 0;        // where its score went into that list (0 first)
    std::vector<PlayedGame> games;
};

Watch* Current = nullptr;

std::string NameText(const HighScoreEntry& entry) {
    std::string text;
    for (uint8_t i = 0; i < EntryNameLength(entry); ++i) {
        char utf8[4];
        uint8_t c = entry.name[i];
        if (c < 0x20) c = '?';
        text.append(utf8, platform::Cp437ToUtf8(c, utf8));
    }
    return text;
}

// The name entered after the last game, found where its score went into the list. Nothing
// else changes the list between a game's end and the next game, or the end of the run.
void SettleName(Watch& watch) {
    if (!watch.namePending) return;
    watch.namePending = false;
    const HighScoreEntry& entry = HighScoreTable[watch.place];
    if (std::memcmp(&HighScoreTable, &watch.before, sizeof watch.before) != 0 &&
        EntryScore(entry) == watch.games.back().score)
        watch.games.back().name = NameText(entry);
}

// A game ends when the game gives the keyboard back; its counters then hold its result.
void GameEnded(Watch& watch) {
    watch.inGame = false;
    PlayedGame game;
    game.score = Score;
    game.level = Level;
    game.rows = LinesCleared;
    // The test name entry makes, and the place InsertHighScore gives (a tie goes above).
    game.nameAsked = Score >= EntryScore(HighScoreTable[HighScorePlaces - 1]);
    watch.games.push_back(game);
    if (game.nameAsked) {
        std::memcpy(&watch.before, &HighScoreTable, sizeof watch.before);
        uint8_t place = 0;
        while (place < HighScorePlaces - 1 && EntryScore(HighScoreTable[place]) > Score)
            ++place;
        watch.place = place;
        watch.namePending = true;
    }
}

void Observe() {
    Watch& watch = *Current;
    if (++watch.points > watch.pointLimit) {
        watch.tooLong = true;
        platform::headless::StopNow();
    }
    if ((watch.points & 1023) == 0 && std::chrono::steady_clock::now() > watch.deadline) {
        watch.tooSlow = true;
        platform::headless::StopNow();
    }
    bool owns = platform::GameOwnsKeyboard();
    if (owns && !watch.inGame) {
        SettleName(watch);
        watch.inGame = true;
    } else if (!owns && watch.inGame) {
        GameEnded(watch);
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

const char* const DataNames[5] = {"klotzo.pal", "lev.dat", "yellow.fnx", "klotzo.vpc", "hint1.vpc"};

} // namespace

bool LoadReleaseData(const std::string& folder, ReleaseData& data, std::string& error) {
    data.folder = folder;
    // Read as the game reads them during a playback.
    platform::posix::UseFolders(platform::posix::Folders{folder, ""});
    for (int i = 0; i < 5; ++i) {
        if (!platform::GameFileDigest(DataNames[i], data.digests[i])) {
            error = "cannot read " + folder + "/" + DataNames[i];
            return false;
        }
    }
    return true;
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

CheckedRun CheckRecording(const std::string& text, const ReleaseData& data,
                          const CheckLimits& limits, const std::string& scratchFolder) {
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
    // A run that started from a list of its own can be played only on that list: a recording
    // of format 2 carries it, one of format 1 does not.
    if (!recording.listCarried && recording.digests[5] != "none") {
        run.error = "the recording's run started from a best-scores list that the recording "
                    "does not carry: record from a fresh list";
        return run;
    }

    std::string scores = scratchFolder + "/scores.hgh";
    std::remove(scores.c_str());
    std::remove((scores + ".tmp").c_str());
    if (recording.listPresent) {
        FILE* list = std::fopen(scores.c_str(), "wb");
        bool written =
            list != nullptr && std::fwrite(recording.list.data(), 1, recording.list.size(), list) ==
                                   recording.list.size();
        if (list != nullptr && std::fclose(list) != 0) written = false;
        if (!written) {
            run.error = "the board could not write its copy of the recording's best scores";
            return run;
        }
    }
    platform::headless::Reset();
    platform::posix::UseFolders(platform::posix::Folders{data.folder, scores});
    platform::headless::EchoTextToStderr(false);
    platform::StartReplay(recording, StopPlayback);

    Watch watch;
    uint32_t last = recording.inputs.empty() ? 0 : recording.inputs.back().at;
    if (recording.stopped && recording.stopAt > last) last = recording.stopAt;
    watch.pointLimit = static_cast<uint64_t>(last) + limits.progressSlack;
    watch.deadline = std::chrono::steady_clock::now() +
                     std::chrono::microseconds(static_cast<int64_t>(limits.maxCheckSeconds * 1e6));
    Current = &watch;
    platform::SetProgressObserver(Observe);
    platform::headless::SetIdleObserver(StopWhenNoKeyWillCome);
    uint64_t limitUnits = platform::UnitsFromMs(static_cast<double>(limits.maxGameMs));
    platform::headless::StopAt(limitUnits);

    int code = platform::RunProgram(QuibboProgram);
    bool timeOut = platform::headless::WasStopped() && platform::headless::Now() >= limitUnits;
    platform::ReplayOutcome outcome = platform::FinishReplay(code);
    if (watch.inGame) {
        // The program ended in the middle of a game (its window closed): that game counts
        // as far as it was played, without a name.
        GameEnded(watch);
    }
    SettleName(watch);
    platform::headless::SetIdleObserver(nullptr);
    Current = nullptr;
    std::remove(scores.c_str());
    std::remove((scores + ".tmp").c_str());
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
    else if (outcome == platform::ReplayOutcome::RanOut)
        run.error = "the recording does not play through: the game waited for a key that the "
                    "recording does not have";
    else if (outcome != platform::ReplayOutcome::Complete)
        run.error = "the recording does not play through: the game ended otherwise than the "
                    "recording says";
    else if (watch.games.empty())
        run.error = "the recording holds no game";
    if (!run.error.empty()) return run;

    run.games = std::move(watch.games);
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
