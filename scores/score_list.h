// The best-scores list as bytes: its layout (ten lines of 25 bytes, "scores.hgh" exactly) and
// the rule that enters a line, for the game's table (highscores), the save that merges two
// copies' lines (platform/os/os_save.cpp) and the board's check of a run. No state, no files.
#pragma once

#include <cstdint>

// A line: a name's length, 20 bytes of name (code page 437), a signed 32-bit little-endian
// score at byte 21.
constexpr uint32_t ScoreLineBytes = 25;
constexpr uint32_t ScoreNameBytes = 20;
constexpr uint32_t ScoreAt = 21;
constexpr uint32_t ScoreListPlaces = 10;
constexpr uint32_t ScoreListBytes = ScoreLineBytes * ScoreListPlaces;

// The score of a line.
int32_t LineScore(const uint8_t* line);

// Where a score enters a list (0 is place 1): the first place whose score is not above it, so
// a tie goes above; ScoreListPlaces when it is below every line.
uint32_t EntryPlace(const uint8_t* list, int32_t score);

// Enters a line at its place, the lines below moving down and the last one lost; a line below
// every other enters nothing.
void EnterLine(uint8_t* list, const uint8_t* line);

// Two copies saved one list: into merged (the list now on the disk) enters the lines that this
// copy's list (written) adds to what this copy last knew of it (known), those the game's list
// has more times than the known one, the lowest first so that their own order stays.
void MergeAddedLines(const uint8_t* known, const uint8_t* written, uint8_t* merged);
