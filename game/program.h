// The program itself: start-up in its fixed order, the title loop and shutdown.
#pragma once

#include <cstdint>

// Loads or creates the best scores, enters the graphics mode, seeds the random numbers and
// loads the palette, the tiles and the font.
void LoadAssets();

// The program's entry point; every backend's main runs it with platform::RunProgram.
void QuibboProgram();
