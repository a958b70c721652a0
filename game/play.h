// One game: the playing screen, the frame loop that moves, rotates, drops and locks pieces,
// and the counters beside the well.
#pragma once

#include <cstdint>

// Points of this game; every addition is a full 32-bit addition.
extern int32_t Score;

// Runs one game and ends with name entry; returns to the title loop.
void PlayGame();
