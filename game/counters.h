// The game's counters and their display beside the well: score, level, lines and the fall
// speed that follows the level. Play resets and advances them, line clearing scores rows, name
// entry reads the score.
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

// Places of the three counters (their text's top-left corner) and their minimum digits.
constexpr uint16_t ScoreCounterX = 230, ScoreCounterY = 20;
constexpr uint16_t LevelCounterX = 250, LevelCounterY = 50;
constexpr uint16_t LinesCounterX = 240, LinesCounterY = 80;
constexpr uint8_t ScoreDigits = 6, LevelDigits = 2, LinesDigits = 3;

// Keeps a clean copy of the background of the counter row at y (from x 230 on) in SecPage
// below it, for ShowCounter; play saves all three once the screen is composed.
void SaveCounterBackground(uint16_t y);

// Adds points to Score as the 32-bit addition of the original, wrapping.
void AddToScore(int32_t points);

// Redraws a counter: the value, padded with "0" to the digits, over its saved background in
// SecPage, and its area copied to the screen. Used by play and by line clearing.
void ShowCounter(int32_t value, uint8_t digits, uint16_t x, uint16_t y);
