// What the window's title (and the web page's caption) says around the game's screens, which
// stay as they always were, always naming QUIBBO: while name entry asks for a name, that it
// wants one; after a game that earns no place, its score, until the next game starts; during a
// playback, whose run it is; "QUIBBO" otherwise. Which screen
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

// The words for the screen up now: "QUIBBO: new best score, type your name and press Enter",
// "QUIBBO: last game 340 points", "QUIBBO: playback of Anna's run" or "QUIBBO"; in a daily run
// followed by " - today's game, 2027-01-04" (" - the game of 2027-01-04" on another day).
std::string ScreenCaption();

// The program plays a recording back: the caption names the run ("Anna's run", "run.replay")
// for as long as it plays.
void NotePlayback(const std::string& run);

// As a fresh process finds it: the title screen, no game played.
void ResetScreenCaption();

} // namespace platform
