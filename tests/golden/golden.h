// Golden recordings: whole runs of the real program kept in tests/golden/ as recordings, played
// back by the tests and checked against a digest of the game's state after every frame, so
// that any change of what the game does shows. `make golden` records them afresh
// (quibbo-golden) after a deliberate change.
#pragma once

#include "platform/replay.h"

#include <cstdint>
#include <string>
#include <vector>

// The rows the long game's bot clears before it ends the game with Esc: four levels.
constexpr uint16_t GoldenBotLines = 34;

// The golden runs by name: a file NAME.replay and NAME.frames each in tests/golden/.
extern const char* const GoldenNames[3];

// What a playback did, frame by frame: a chain of state digests, one link per wait of the
// game's (each frame of play, each step of name entry and of the line clearing), kept every
// CheckpointFrames frames and at the end; then the exit code and the best scores left.
struct FrameDigests {
    static constexpr uint64_t CheckpointFrames = 1000;
    uint64_t frames = 0;
    std::vector<uint64_t> checkpoints; // the chain after frame 1000, 2000, ...
    uint64_t last = 0;                 // the chain after the last frame
    int exitCode = 0;
    std::string scores; // SHA-256 of scores.hgh at the end, or "none"
};

// Writes the golden runs' own data files into the current folder: plain patterns in every
// record's shape, so that the runs stay the same whatever the artwork (and whichever compiler
// built the asset tool).
void WriteGoldenData();

// Plays the named run on the headless machine in the current folder, which holds the golden
// data files and no "scores.hgh", and returns its recording's text. `sourceDir` is the tree's
// top.
std::string RecordGolden(const std::string& name, const std::string& sourceDir);

// Plays a recording back on the headless machine in the current folder, digesting every frame.
FrameDigests ReplayGolden(const platform::Recording& recording, platform::ReplayOutcome& outcome);

// The digests as the text of a NAME.frames file, and back; false for a damaged one.
std::string FormatDigests(const FrameDigests& digests);
bool ParseDigests(const std::string& text, FrameDigests& digests);
