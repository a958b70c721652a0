#include "platform/host/screen_caption.h"

#include "platform/backend.h"

namespace platform {
namespace {

// AfterPlay: the game's handler has gone and the game has not yet asked for a key; LastGame:
// the title screen after a game that earned no place.
enum class Phase : uint8_t { Title, Play, AfterPlay, NameEntry, LastGame };

Phase Now = Phase::Title;
int32_t (*ScoreSource)() = nullptr;
int32_t LastScore = 0;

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
    if (Now == Phase::NameEntry) return "New best score: type your name and press Enter";
    if (Now == Phase::LastGame && ScoreSource != nullptr)
        return "Last game: " + std::to_string(LastScore) + " points";
    return "QUIBBO";
}

void ResetScreenCaption() {
    Now = Phase::Title;
    LastScore = 0;
}

} // namespace platform
