// The default best-scores list, typed in once for every test that needs it: the names of the
// ten places as the game stores them, the lines the title screen shows of them, and the file
// the game writes when it finds none.
#pragma once

#include <cstdint>
#include <vector>

// Place 1 first; place p scores 1100 - 100 p.
extern const char* const DefaultScoreNames[10];
constexpr int32_t DefaultScoreOf(int place) {
    return 1100 - 100 * place;
}

// The ten lines of the title screen, place 1 first.
extern const char* const DefaultTitleLines[10];

// The 250 bytes of the default scores.hgh: a length, the name, zeros to 21 bytes, the score
// little-endian, for each place.
std::vector<uint8_t> DefaultScoresFile();
