// Golden recordings: whole runs of the real program kept in tests/golden/ as recordings, played
// back by the tests and checked against a digest of the game's state after every frame, so
// that any change of what the game does shows. `make golden` records them afresh
// (quibbo-golden) after a deliberate change.
#pragma once

#include "platform/host/replay.h"

#include <cstdint>
#include <string>
#include <vector>

// The rows the long game's bot clears before it ends the game with Esc: four levels.
constexpr uint16_t GoldenBotLines = 34;

// The golden runs by name: a file NAME.replay and NAME.frames each in tests/golden/.
extern const char* const GoldenNames[3];

// The parts of the game's state that a frame's dump tells apart: what the screen shows (the
// picture and the colours), the well, the falling and the next piece, and the counters with
// the rest of what the game keeps (the keys held, the best-scores list, the last key). The fall
// counter and the input delay, which tick every frame, are left to the chain of the whole
// state: in the dump they would make every frame a line.
constexpr int StateParts = 4;
extern const char* const StatePartNames[StateParts]; // "screen", "well", "piece", "counters"

// One frame's dump: a short digest of each part as the frame left it.
struct FrameState {
    uint16_t parts[StateParts];
    bool operator==(const FrameState&) const = default;
};

// What a playback did, frame by frame: a chain of state digests, one link per wait of the
// game's (each frame of play, each step of name entry and of the line clearing), kept every
// CheckpointFrames frames and at the end; then the exit code and the best scores left.
struct FrameDigests {
    static constexpr uint64_t CheckpointFrames = 1000;
    uint64_t frames = 0;
    std::vector<uint64_t> checkpoints; // the chain after frame 1000, 2000, ...
    uint64_t last = 0;                 // the chain after the last frame
    int exitCode = 0;
    std::string scores;             // SHA-256 of scores.hgh at the end, or "none"
    std::vector<FrameState> states; // the dump, one a frame, in order
};

// Writes the golden runs' own data files into the current folder: plain patterns in every
// record's shape, so that the runs stay the same whatever the artwork (and whichever compiler
// built the asset tool).
void WriteGoldenData();

// Plays the named run on the headless machine in the current folder, which holds the golden
// data files and no "scores.hgh", and returns its recording's text. `sourceDir` is the tree's
// top.
// The long game's bot clears lines rows in each of its games (other counts make another run,
// as the web edition's test of a long share link wants).
std::string RecordGolden(const std::string& name, const std::string& sourceDir,
                         uint16_t lines = GoldenBotLines, int games = 1);

// Plays a recording back on the headless machine in the current folder, digesting every frame.
// With printFrame (from 1), the playback stops after that frame and printed gets its state,
// as PrintFrameState writes it.
FrameDigests ReplayGolden(const platform::Recording& recording, platform::ReplayOutcome& outcome,
                          uint64_t printFrame = 0, std::string* printed = nullptr);

// The game's state as it is now, for a person: the well cell by cell, the pieces, the counters,
// and where the screen changed since the frame before (given as its 64000 bytes).
std::string PrintFrameState(const std::vector<uint8_t>& screenBefore);

// The first frame (from 1) whose dump differs between two playbacks, and the names of the parts
// that differ there ("well, piece"); 0 when the dumps are the same.
uint64_t FirstDifferentFrame(const std::vector<FrameState>& shown,
                             const std::vector<FrameState>& expected, std::string& parts);

// The dump as the text of a NAME.states file (a line for each frame that changed a part, with
// the parts it changed), and back; false for a damaged one.
std::string FormatStates(const std::vector<FrameState>& states);
bool ParseStates(const std::string& text, std::vector<FrameState>& states);

// The digests as the text of a NAME.frames file, and back; false for a damaged one.
std::string FormatDigests(const FrameDigests& digests);
bool ParseDigests(const std::string& text, FrameDigests& digests);
