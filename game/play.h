// One game: the playing screen and the frame loop that moves, rotates, drops and locks pieces.
#pragma once

#include <cstdint>

// Frames counted toward the next fall; Down adds 4 more per frame.
extern uint8_t FallCounter;

// Frames during which Left, Right and Up are not read, after a move (4) or a rotation (8).
extern uint16_t InputDelay;

// Set when a piece locks with the top of its box at row 0 or above; ends the game.
extern bool GameOverFlag;

// Runs one game and ends with name entry; returns to the title loop.
void PlayGame();
