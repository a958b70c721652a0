// Playing a recording back: the run on a copy of its list in memory, its games, its outcome.
#include "platform/host/playback.h"

#include "game/counters.h"
#include "platform/backend.h"
#include "platform/host/cp437.h"
#include "platform/host/limits.h"
#include "platform/host/memory_file.h"
#include "platform/host/recording_files.h"
#include "platform/host/sha256.h"
#include "platform/pc/system.h"
#include "scores/highscores.h"
#include "scores/score_list.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

// What the watch over the run has seen so far.
const Recording* Played = nullptr;
ProgressObserver Further = nullptr;
std::vector<PlayedGame> Games;
bool InGame = false;
bool NamePending = false; // the last game's name entry is not settled yet
HighScoreList Before{};   // the list as the last game ended

std::string NameText(const HighScoreEntry& entry) {
    std::string text;
    for (uint8_t i = 0; i < EntryNameLength(entry); ++i) {
        char utf8[4];
        uint8_t c = entry.name[i];
        if (c < 0x20) c = '?';
        text.append(utf8, Cp437ToUtf8(c, utf8));
    }
    return text;
}

// The name entered after the last game, found where its score went into the list. Nothing else
// changes the list between a game's end and the next game, or the end of the run.
void SettleName() {
    if (!NamePending) return;
    NamePending = false;
    PlayedGame& game = Games.back();
    const HighScoreEntry& entry = HighScoreTable[game.place];
    if (std::memcmp(&HighScoreTable, &Before, sizeof Before) != 0 &&
        EntryScore(entry) == game.score) {
        game.nameEntered = true;
        game.name = NameText(entry);
    }
}

// A game ends when the game gives the keyboard back; its counters then hold its result.
void GameEnded(bool finished) {
    InGame = false;
    PlayedGame game;
    game.score = Score;
    game.level = Level;
    game.rows = LinesCleared;
    game.finished = finished;
    // The test name entry makes, and the place InsertHighScore gives (a tie goes above).
    game.nameAsked = Score >= EntryScore(HighScoreTable[HighScorePlaces - 1]);
    game.place = static_cast<uint8_t>(std::min<uint32_t>(
        EntryPlace(reinterpret_cast<const uint8_t*>(HighScoreTable), Score), HighScorePlaces - 1));
    Games.push_back(game);
    if (game.nameAsked && finished) {
        std::memcpy(&Before, &HighScoreTable, sizeof Before);
        NamePending = true;
    }
}

// A game is played while the game's own keyboard handler is in place.
void Watch() {
    bool owns = GameOwnsKeyboard();
    if (owns && !InGame) {
        SettleName();
        InGame = true;
    } else if (!owns && InGame) {
        GameEnded(true);
    }
    if (Further != nullptr) Further();
}

std::string EndOf(bool stopped, int code) {
    return stopped ? std::string("was stopped by the runner")
                   : "ended with exit code " + std::to_string(code);
}

std::string PlaybackDifference(ReplayOutcome outcome, size_t left, int exitCode, bool stopped,
                               const Recording& recording) {
    switch (outcome) {
    case ReplayOutcome::Complete:
    case ReplayOutcome::Escaped:
        break;
    case ReplayOutcome::WentOn:
        return "the playback came out otherwise than the recorded run: it went on past where the "
               "recorded run ended";
    case ReplayOutcome::RanOut:
        return "the recording ran out: the game waited for a key that the recording does not "
               "have";
    case ReplayOutcome::Differs:
        return "the playback came out otherwise than the recorded run: it " +
               EndOf(stopped, exitCode) +
               (left > 0 ? " with " + std::to_string(left) + " of the recording's inputs unplayed"
                         : ", the recorded run " + EndOf(recording.stopped, recording.exitCode));
    }
    return std::string();
}

} // namespace

bool GiveStartingList(Recording& recording, bool present, const std::vector<uint8_t>& list,
                      std::string& reason) {
    if (recording.listCarried) return true;
    Sha256 sha;
    sha.Add(list.data(), list.size());
    if ((present ? sha.HexDigest() : std::string("none")) != recording.digests[RecordedDataFiles]) {
        reason = "a recording of format 1 plays only on the best scores its run started with, and "
                 "the list given is another";
        return false;
    }
    recording.listCarried = true;
    recording.listPresent = present;
    recording.list = present ? list : std::vector<uint8_t>{};
    return true;
}

bool GiveFolderList(Recording& recording, std::string& reason) {
    std::vector<uint8_t> list;
    bool present = !recording.listCarried && recording.digests[RecordedDataFiles] != "none" &&
                   ReadGameFile(RecordedFileNames[RecordedDataFiles], MaxPlayedListBytes, list);
    return GiveStartingList(recording, present, list, reason);
}

void WatchGames(ProgressObserver observer) {
    Further = observer;
    Games.clear();
    InGame = NamePending = false;
    SetProgressObserver(Watch);
}

std::vector<PlayedGame> WatchedGames() {
    SetProgressObserver(nullptr);
    Further = nullptr;
    // The program ended in the middle of a game (a stop, a window closed): that game counts as
    // far as it was played.
    if (InGame) GameEnded(false);
    SettleName();
    std::vector<PlayedGame> games = std::move(Games);
    Games.clear();
    return games;
}

void StartPlayback(const Recording& recording, ReplayStop stop, ProgressObserver observer) {
    KeepFileInMemory(RecordedFileNames[RecordedDataFiles], recording.listPresent, recording.list);
    StartReplay(recording, stop);
    Played = &recording;
    WatchGames(observer);
}

PlayedRun FinishPlayback(int exitCode, bool stopped) {
    PlayedRun run;
    run.exitCode = exitCode;
    run.stopped = stopped;
    run.games = WatchedGames();
    run.outcome = FinishReplay(exitCode, &run.inputsLeft);
    if (Played != nullptr)
        run.difference =
            PlaybackDifference(run.outcome, run.inputsLeft, exitCode, stopped, *Played);
    run.listLeft = EndFileInMemory(run.list);
    Played = nullptr;
    return run;
}

PlayedRun PlayRecording(void (*program)(), const Recording& recording, ReplayStop stop,
                        ProgressObserver observer, bool (*wasStopped)()) {
    StartPlayback(recording, stop, observer);
    int code = RunProgram(program);
    return FinishPlayback(code, wasStopped != nullptr && wasStopped());
}

} // namespace platform
