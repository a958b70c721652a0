// Runs of the real program: the data files that the build generates, copied into a test's
// folder, and quibbo-headless started there as a separate process.
#pragma once

#include "platform/host/data_files.h"
#include "scores/highscores.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// The five data files, as the build writes them.
inline constexpr const auto& DataFiles = platform::DataFileNames;

// Copies the data files from the build into the current folder.
void CopyDataFiles();

// What a run of quibbo-headless left behind besides its files.
struct RunResult {
    int code;
    std::string out;
    std::string errors;
};

// Runs quibbo-headless in the current folder with the arguments; a non-empty script is written
// to "keys.txt" and passed with --keys; input goes to its standard input. A launcher (such as
// setpriv and its options) starts it in its place, with the runner and its arguments after.
RunResult RunRunner(std::vector<std::string> arguments, const std::string& script = "",
                    const std::string& input = "", const std::vector<std::string>& launcher = {});

// A "scores.hgh" of these names and scores, places 1 to 10.
struct ScoreLine {
    const char* name;
    int32_t score;
};
void WriteScores(const ScoreLine (&lines)[10]);
// A "scores.hgh" of ten lines of this score, so that any game of at least that much earns a line.
void WriteScoresOf(int32_t score);

// A list's bytes with every line empty but for the score.
std::vector<uint8_t> ListOf(int32_t score);

// The name at a place (1 to 10) of a list's bytes.
std::string NameAt(const std::vector<uint8_t>& list, int place);

// The title screen as it must look: the title picture, the two commands and these ten lines,
// drawn with the build's font. Needs a HeadlessTest machine with the data files present.
std::vector<uint8_t> ExpectedTitle(const char* const (&lines)[10]);

// Two captures or files compared byte for byte; a difference is told by its first pixel and
// the number of pixels that differ, not by dumping both.
testing::AssertionResult SameScreen(const std::vector<uint8_t>& shown,
                                    const std::vector<uint8_t>& expected);
