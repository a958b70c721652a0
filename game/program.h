// The program itself: start-up in its fixed order, the title loop and shutdown.
#pragma once

#include <cstdint>

// Loads or creates the best scores, enters the graphics mode, seeds the random numbers and
// loads the palette, the tiles and the font.
void LoadAssets();

// The program's entry point; every backend's main runs it with platform::RunProgram.
void QuibboProgram();

// Puts every variable of the game's modules that outlives a call back to the value the program
// starts with, as DOS loading it afresh would: a machine that runs one run after another (the
// board's checks, the tests) starts each from these, whatever the last run left (a game cut off in
// the middle keeps its keyboard handler's flag set, which would make the next game never install
// it).
void ResetProgramData();
