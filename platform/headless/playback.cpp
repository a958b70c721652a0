// A recording played through in-process on the headless machine, with what the run produced.
#include "platform/headless/playback.h"

#include "game/counters.h"
#include "game/program.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/host/cp437.h"
#include "platform/host/recorded_run.h"
#include "platform/host/sha256.h"
#include "platform/pc/system.h"
#include "platform/posix/posix_folders.h"
#include "scores/highscores.h"

#include <cstring>

namespace platform::headless {
namespace {

// What the watch over the run has seen so far.
std::vector<PlayedGame>* Games = nullptr;
bool InGame = false;
HighScoreList ListAtGameEnd;

std::string NameOf(const HighScoreEntry& entry) {
    std::string name;
    for (uint8_t i = 0; i < EntryNameLength(entry); ++i) {
        char utf8[4];
        name.append(utf8, platform::Cp437ToUtf8(entry.name[i], utf8));
    }
    return name;
}

// A game ended earlier: the list now shows whether name entry put a line into it.
void NoteNameOfLastGame() {
    if (Games->empty() || !Games->back().nameAsked || Games->back().nameEntered) return;
    for (uint8_t place = 0; place < HighScorePlaces; ++place) {
        if (std::memcmp(&HighScoreTable[place], &ListAtGameEnd[place], sizeof(HighScoreEntry)) == 0)
            continue;
        Games->back().nameEntered = true;
        Games->back().name = NameOf(HighScoreTable[place]);
        return;
    }
}

// A game is played while the game's own keyboard handler is in place; the score, level and rows
// stay as they were until the next game starts.
void Watch() {
    bool playing = platform::GameOwnsKeyboard();
    if (playing && !InGame) NoteNameOfLastGame();
    if (!playing && InGame) {
        PlayedGame game;
        game.score = Score;
        game.level = Level;
        game.rows = LinesCleared;
        game.finished = true;
        game.nameAsked = Score >= EntryScore(HighScoreTable[HighScorePlaces - 1]);
        std::memcpy(ListAtGameEnd, HighScoreTable, sizeof ListAtGameEnd);
        Games->push_back(game);
    }
    InGame = playing;
}

} // namespace

PlaybackResult PlayRecording(const std::string& text, const std::string& dataFolder,
                             const std::vector<uint8_t>& version1List) {
    PlaybackResult result;
    Reset();
    platform::posix::Folders saved = platform::posix::FoldersInUse();
    platform::posix::UseFolders(platform::posix::Folders{dataFolder, ""});
    auto refuse = [&](const std::string& why) {
        result.message = why;
        platform::posix::UseFolders(saved);
        Reset();
        return result;
    };
    platform::Recording recording;
    uint32_t line = 0;
    std::string reason;
    if (!platform::ParseRecording(text.data(), text.size(), recording, line, reason))
        return refuse("line " + std::to_string(line) + ": " + reason);
    if (!recording.listCarried) {
        // Format 1 keeps only the digest of its list: the one given must be that list.
        platform::Sha256 sha;
        sha.Add(version1List.data(), version1List.size());
        std::string digest = version1List.empty() ? "none" : sha.HexDigest();
        if (digest != recording.digests[platform::RecordedDataFiles])
            return refuse("a recording of format 1 plays only on the best scores its run started "
                          "with, and the list given is another");
        recording.listCarried = true;
        recording.listPresent = !version1List.empty();
        recording.list = version1List;
    }
    if (!platform::CheckRecordingFolder(recording, reason)) return refuse(reason);
    platform::PlaybackList list;
    if (!list.Make(recording, reason)) return refuse(reason);
    platform::posix::UseFolders(platform::posix::Folders{dataFolder, list.ScoresPath()});

    Games = &result.games;
    InGame = false;
    platform::StartReplay(recording, [] { StopNow(); });
    platform::SetProgressObserver(Watch);
    result.exitCode = platform::RunProgram(QuibboProgram);
    platform::SetProgressObserver(nullptr);
    if (InGame) {
        PlayedGame cut;
        cut.score = Score;
        cut.level = Level;
        cut.rows = LinesCleared;
        result.games.push_back(cut);
    } else {
        NoteNameOfLastGame();
    }
    Games = nullptr;
    size_t left = 0;
    platform::ReplayOutcome outcome = platform::FinishReplay(result.exitCode, &left);
    result.message =
        platform::PlaybackDifference(outcome, left, result.exitCode, WasStopped(), recording);
    result.verdict =
        result.message.empty() ? PlaybackResult::Verdict::Played : PlaybackResult::Verdict::Differs;
    result.runUnits = Now();
    result.listLeft = list.Read(result.list);
    platform::posix::UseFolders(saved);
    Reset();
    return result;
}

} // namespace platform::headless
