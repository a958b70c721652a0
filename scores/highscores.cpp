#include "scores/highscores.h"

#include "platform/pc/checked_files.h"
#include "platform/pc/system.h"
#include "scores/score_list.h"

#include <cstring>

HighScoreList HighScoreTable = {};
const char HighScoreFileName[] = "scores.hgh";

namespace {

struct DefaultLine {
    const char* name; // code page 437
    int32_t score;
};

// The list a first start writes; the umlaut of the last line is the code page 437 byte 84h.
const DefaultLine DefaultList[HighScorePlaces] = {
    {"   Glass Otter", 1000},       {"     presents", 900},      {"      QUIBBO", 800},
    {"------------------", 700},    {"    Written by", 600},     {" Kettenbrucker F.", 500},
    {"       1994", 400},           {"------------------", 300}, {" Kannst Du mich", 200},
    {"hier rausdr\x84ngen ?", 100},
};

void StoreScore(HighScoreEntry& entry, int32_t score) {
    uint32_t bits = static_cast<uint32_t>(score);
    for (int i = 0; i < 4; ++i)
        entry.score[i] = static_cast<uint8_t>(bits >> (8 * i));
}

void StoreName(HighScoreEntry& entry, const uint8_t* name, uint8_t nameLength) {
    if (nameLength > HighScoreNameCapacity) nameLength = HighScoreNameCapacity;
    entry.nameLength = nameLength;
    std::memcpy(entry.name, name, nameLength);
}

// A failed save stops the program; the half-written replacement goes first.
[[noreturn]] void SaveFailed(platform::FileHandle handle, uint16_t error, const char* fileName) {
    platform::DiscardReplacement(handle);
    platform::RunError(error, "SaveHighScores", fileName);
}

} // namespace

int32_t EntryScore(const HighScoreEntry& entry) {
    return LineScore(reinterpret_cast<const uint8_t*>(&entry));
}

uint8_t EntryNameLength(const HighScoreEntry& entry) {
    return entry.nameLength > HighScoreNameCapacity ? HighScoreNameCapacity : entry.nameLength;
}

bool LoadHighScores(HighScoreList& table, const char* fileName) {
    // A trial open tells whether the file is there. Only a file that is not there counts as
    // absent: any other failure would have the default list written over a list that exists.
    platform::FileHandle handle = 0;
    uint16_t error = platform::OpenFile(fileName, handle);
    // "File not found" is the one open failure that means a first start.
    if (error == platform::ErrorFileNotFound) return false;
    if (error != 0) platform::RunError(error, "LoadHighScores", fileName);
    platform::CheckedClose(handle, "LoadHighScores", fileName);
    handle = platform::CheckedOpen(fileName, "LoadHighScores");
    for (uint8_t place = 0; place < HighScorePlaces; ++place)
        platform::CheckedRead(handle, &table[place], sizeof(HighScoreEntry), "LoadHighScores",
                              fileName);
    platform::CheckedClose(handle, "LoadHighScores", fileName);
    return true;
}

void SaveHighScores(const HighScoreList& table, const char* fileName) {
    platform::FileHandle handle = 0;
    uint16_t error = platform::CreateReplacement(fileName, handle);
    if (error != 0) platform::RunError(error, "SaveHighScores", fileName);
    for (uint8_t place = 0; place < HighScorePlaces; ++place) {
        uint16_t done = 0;
        error = platform::WriteFile(handle, &table[place], sizeof(HighScoreEntry), done);
        if (error == 0 && done != sizeof(HighScoreEntry)) error = platform::ErrorDiskWrite;
        if (error != 0) SaveFailed(handle, error, fileName);
    }
    error = platform::CommitReplacement(handle);
    if (error != 0) platform::RunError(error, "SaveHighScores", fileName);
}

void SetScoreEntry(HighScoreList& table, uint8_t place, const uint8_t* name, uint8_t nameLength,
                   int32_t score) {
    StoreName(table[place - 1], name, nameLength);
    StoreScore(table[place - 1], score);
}

void InsertHighScore(HighScoreList& table, const uint8_t* name, uint8_t nameLength, int32_t score) {
    // The list's own rule: a tie goes above.
    uint8_t newPlace =
        static_cast<uint8_t>(EntryPlace(reinterpret_cast<const uint8_t*>(table), score) + 1);
    // A score below place 10 has no place; no caller passes one.
    if (newPlace > HighScorePlaces) return;
    for (uint8_t place = HighScorePlaces - 1; place >= newPlace; --place)
        table[place] = table[place - 1];
    SetScoreEntry(table, newPlace, name, nameLength, score);
}

void LoadOrCreateHighScores() {
    if (LoadHighScores(HighScoreTable, HighScoreFileName)) return;
    for (uint8_t place = 1; place <= HighScorePlaces; ++place) {
        const DefaultLine& line = DefaultList[place - 1];
        SetScoreEntry(HighScoreTable, place, reinterpret_cast<const uint8_t*>(line.name),
                      static_cast<uint8_t>(std::strlen(line.name)), line.score);
    }
    SaveHighScores(HighScoreTable, HighScoreFileName);
}
