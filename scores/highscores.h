// The ten best results with their names, in memory and in "scores.hgh" (an exact image of the
// table: ten 25-byte entries, nothing else).
#pragma once

#include "scores/score_list.h"

#include <cstdint>

// Room for a name's characters.
constexpr uint8_t HighScoreNameCapacity = ScoreNameBytes;

// One line of the list, 25 bytes, the same in memory and in the file.
struct HighScoreEntry {
    uint8_t nameLength;                  // 0 to 20
    uint8_t name[HighScoreNameCapacity]; // code page 437; bytes past nameLength mean nothing
    uint8_t score[4];                    // signed 32-bit, little-endian
};
static_assert(sizeof(HighScoreEntry) == ScoreLineBytes, "an entry is a line, as in the file");

constexpr uint8_t HighScorePlaces = ScoreListPlaces;

// Places 1 to 10 at indices 0 to 9; place 1 is the best.
using HighScoreList = HighScoreEntry[HighScorePlaces];

// The program's one list; all zeros until start-up loads or creates it.
extern HighScoreList HighScoreTable;

// The file's bare name.
extern const char HighScoreFileName[];

// The score of an entry.
int32_t EntryScore(const HighScoreEntry& entry);

// The name's length, a loaded byte above 20 taken as 20.
uint8_t EntryNameLength(const HighScoreEntry& entry);

// Reads the ten entries from the file; false, the table untouched, when it does not exist.
// Any other failure to open it, and a file shorter than 250 bytes (error 100), stop the program.
bool LoadHighScores(HighScoreList& table, const char* fileName);

// Writes the ten entries through a replacement of the file, so a failure on the way stops the
// program and leaves the previous file whole.
void SaveHighScores(const HighScoreList& table, const char* fileName);

// Stores a name (its first 20 characters) and a score at a place (1 to 10).
void SetScoreEntry(HighScoreList& table, uint8_t place, const uint8_t* name, uint8_t nameLength,
                   int32_t score);

// Enters a name and score at the place the score earns (a tie goes above); place 10 is lost.
void InsertHighScore(HighScoreList& table, const uint8_t* name, uint8_t nameLength, int32_t score);

// Start-up step: loads "scores.hgh", or sets the default list and writes it at once.
void LoadOrCreateHighScores();
