#include "platform/host/screen_caption.h"

#include "platform/backend.h"
#include "platform/host/daily.h"

namespace platform {
namespace {

// AfterPlay: the game's handler has gone and the game has not yet asked for a key; LastGame:
// the title screen after a game that earned no place.
enum class Phase : uint8_t { Title, Play, AfterPlay, NameEntry, LastGame };

Phase Now = Phase::Title;
int32_t (*ScoreSource)() = nullptr;
int32_t LastScore = 0;
std::string PlaybackOf; // the run played back, or empty

// Follows the keyboard's owner: a game starts when its handler comes, and ends when it goes.
void FollowPlay() {
    if (GameOwnsKeyboard()) {
        Now = Phase::Play;
    } else if (Now == Phase::Play) {
        LastScore = ScoreSource != nullptr ? ScoreSource() : 0;
        Now = Phase::AfterPlay;
    }
}

} // namespace

void NoteKeyRequest(bool blocking) {
    FollowPlay();
    if (Now == Phase::Play) return;
    if (blocking)
        Now = Now == Phase::AfterPlay || Now == Phase::LastGame ? Phase::LastGame : Phase::Title;
    else if (Now == Phase::AfterPlay)
        Now = Phase::NameEntry;
}

Screen CurrentScreen() {
    FollowPlay();
    if (Now == Phase::Play) return Screen::Play;
    return Now == Phase::NameEntry ? Screen::NameEntry : Screen::Title;
}

void WatchScore(int32_t (*score)()) {
    ScoreSource = score;
}

std::string ScreenCaption() {
    FollowPlay();
    std::string caption = "QUIBBO";
    // A playback types its own name, so its screens ask the watcher for nothing.
    if (!PlaybackOf.empty())
        caption = "QUIBBO: playback of " + PlaybackOf;
    else if (Now == Phase::NameEntry)
        caption = "QUIBBO: new best score, type your name and press Enter";
    else if (Now == Phase::LastGame && ScoreSource != nullptr)
        caption = "QUIBBO: last game " + std::to_string(LastScore) + " points";
    // A daily run says so on every screen: its pieces are everyone's of that day.
    Day day;
    if (DailyRun(day))
        caption += (day == TodayInUtc() ? " - today's game, " : " - the game of ") + FormatDay(day);
    return caption;
}

void NotePlayback(const std::string& run) {
    PlaybackOf = run;
}

void ResetScreenCaption() {
    Now = Phase::Title;
    LastScore = 0;
    PlaybackOf.clear();
}

} // namespace platform
