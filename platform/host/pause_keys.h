// The keys that pause a game, the same on every backend. During play Pause, and P (which the
// game does not look at while playing), pause the game as leaving the window does: its clock
// stops and every key counts as released. The same keys, or any of the game's own keys, go on;
// a key of the game's also does what it does in play. A backend hands in each press it would
// give the game's handler, as set 1 bytes, and does as told.
#pragma once

#include <cstdint>

namespace platform {

struct KeyInfo;

enum class PauseKeyAction : uint8_t {
    Play,        // not the pause's: the press goes to the game
    Pause,       // the game pauses; the press goes nowhere
    GoOn,        // the pause ends; the press goes nowhere (P or Pause again)
    GoOnAndPlay, // the pause ends, and the press goes to the game (one of its keys)
    Drop,        // the game stays paused; the press goes nowhere
};

// What a press during play does; repeat: the keyboard's own repeat of a key held down, which
// neither pauses nor goes on.
PauseKeyAction PauseKeyPress(const uint8_t* bytes, int count, bool repeat);

// True for a key whose press pauses a game (P and Pause): the player's bindings may not take it.
bool PausesPlay(const KeyInfo& key);

// PauseKeyPress as a backend uses it: true when the press goes no further (it paused the game,
// went on with it or was dropped while paused). A pause that begins first calls releaseHeld,
// which lets go of every key the game's handler holds down.
bool PauseTakesPress(const uint8_t* bytes, int count, bool repeat, void (*releaseHeld)());

// True while a game is paused by its keys; false once play has ended.
bool KeyPaused();

// As a fresh process finds it: not paused.
void ResetPauseKeys();

} // namespace platform
