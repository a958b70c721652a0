// A bot that plays game after game on the headless platform and checks the game's invariants
// after every frame: the piece fits, the well holds only cell values, the score and the level
// follow the rules, and the screen shows exactly the well. Used by the short soak in the tests
// and by quibbo-soak for the long one.
#pragma once

#include <cstdint>
#include <string>

struct SoakSettings {
    uint32_t games = 100;
    uint32_t seed = 1;
    bool smart = false; // plays to clear rows instead of pressing keys at random
    bool checks = true; // false: only plays and counts, for the benchmark of the simulation
};

struct SoakFigures {
    uint64_t games = 0;
    uint64_t frames = 0;
    uint64_t locks = 0;
    uint64_t lines = 0;
    uint32_t highestLevel = 0;
    uint64_t violations = 0;
    std::string firstViolation;
};

// Plays the games in the current folder (it writes a background picture there) and returns
// the figures.
SoakFigures RunSoak(const SoakSettings& settings);

// The smart bot alone, for a game that something else runs (the golden recordings): start it
// once, then call it once a frame of play; it plans each new piece and holds the keys for it.
void StartSmartBot(uint32_t seed);
void SmartBotFrame();
