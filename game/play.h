// One game: the playing screen, the frame loop that moves, rotates, drops and locks pieces,
// and the counters beside the well.
#pragma once

#include <cstdint>

// Points of this game; every addition is a full 32-bit addition. Read by name entry.
extern int32_t Score;

// The score that the display last showed; the display is redrawn when Score differs.
extern int32_t ShownScore;

// The level shown beside the well; raised every tenth cleared row.
extern uint8_t Level;

// Rows cleared in this game.
extern uint16_t LinesCleared;

// Frames per one-row fall: 30 at the start, one less every level, never below 1.
extern uint8_t FallDelay;

// Frames counted toward the next fall; Down adds 4 more per frame.
extern uint8_t FallCounter;

// Frames during which Left, Right and Up are not read, after a move (4) or a rotation (8).
extern uint16_t InputDelay;

// Set when a piece locks with the top of its box at row 0 or above; ends the game.
extern bool GameOverFlag;

// Places of the three counters (their text's top-left corner) and their minimum digits.
constexpr uint16_t ScoreCounterX = 230, ScoreCounterY = 20;
constexpr uint16_t LevelCounterX = 250, LevelCounterY = 50;
constexpr uint16_t LinesCounterX = 240, LinesCounterY = 80;
constexpr uint8_t ScoreDigits = 6, LevelDigits = 2, LinesDigits = 3;

// Adds points to Score as the 32-bit addition of the original, wrapping.
void AddToScore(int32_t points);

// Redraws a counter: the value, padded with "0" to the digits, over its saved background in
// SecPage, and its area copied to the screen. Used here and by line clearing.
void ShowCounter(int32_t value, uint8_t digits, uint16_t x, uint16_t y);

// Runs one game and ends with name entry; returns to the title loop.
void PlayGame();
