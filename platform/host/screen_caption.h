// What the window's title (and the web page's caption) says around the game's screens, which
// stay as they always were: while name entry asks for a name, that it wants one; after a game
// that earns no place, its score, until the next game starts; "QUIBBO" otherwise. Which screen
// is up shows in how the game asks for keys: during play its handler is in vector 9, the title
// screen waits for a key, and name entry asks between its passes whether one is waiting. Every
// backend with a window tells this module how it was asked (from WaitForKey and PollKeys).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

enum class Screen : uint8_t { Title, Play, NameEntry };

// The game asked for a key: blocking (a key read that waits) or not (a check for a waiting key).
void NoteKeyRequest(bool blocking);

// The screen up now, as far as the keys show it.
Screen CurrentScreen();

// Where the score of the game just played comes from: the program around the game sets it.
void WatchScore(int32_t (*score)());

// The words for the screen up now: "New best score: type your name and press Enter",
// "Last game: 340 points" or "QUIBBO"; in a daily run followed by " - today's game, 2027-01-04"
// (" - the game of 2027-01-04" on another day).
std::string ScreenCaption();

// As a fresh process finds it: the title screen, no game played.
void ResetScreenCaption();

} // namespace platform
