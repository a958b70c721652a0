// Checking a submitted run: the board plays the recording through on the headless machine,
// with the release's data files, and takes every game's result from the game's own counters.
// Only what the playback produced counts; the recording claims nothing that is believed.
// This header is the one place the board meets the replay code, so a new way of playing a
// recording changes playback.cpp alone.
#pragma once

#include "platform/host/daily.h"
#include "platform/host/playback.h"

#include <cstdint>
#include <string>
#include <vector>

namespace board {

// The five data files of the release, as the board plays with them.
struct ReleaseData {
    std::string folder;     // where they are read from during a playback
    std::string digests[5]; // their SHA-256, in the recording's order
};

// Reads the five data files' digests from a folder; false and a sentence when one is missing.
bool LoadReleaseData(const std::string& folder, ReleaseData& data, std::string& error);

// What a check may cost. A recording that needs more is refused, never played on.
struct CheckLimits {
    uint64_t maxGameMs = 4ull * 3600 * 1000; // the longest run, on the game's own clock
    uint32_t progressSlack = 250000;         // progress points after the recording's last input
    double maxCheckSeconds = 10;             // the longest a playback may take on this machine
};

// One game of a run, as the playback found it (score, level, rows, whether name entry asked
// for a name and the name typed there).
using PlayedGame = platform::PlayedGame;

// The outcome of a check: refused with a reason for the sender, or the games it played.
struct CheckedRun {
    bool accepted = false;
    std::string error;
    std::vector<PlayedGame> games;
    size_t best = 0;       // index of the best game (the first of equal scores)
    uint64_t lengthMs = 0; // the run's length on the game's own clock
    std::string day;       // a daily run's day (YYYY-MM-DD), whose table its first game enters
};

// How long a day's table takes runs: from the day's start until 24 hours after its end, in UTC,
// so that a day's last game played anywhere on Earth still arrives.
constexpr int64_t DayTakesRunsSeconds = 2 * 86400;

// Why a run of this day cannot be taken at this moment (seconds since 1970-01-01 00:00 UTC): the
// day has not begun, or its table is closed; empty while it takes runs.
std::string DayWindowFault(const platform::Day& day, int64_t nowSeconds);

// Plays a recording's text through and says what it played. The headless machine is one per
// process and reset at the start of each check, so the checks of one process take turns; the
// server runs each in a worker process of its own (board/workers.h), which needs nothing but
// this call: it reads only the release's data files and writes no file.
// A daily run must hold the day's time and be sent while its day takes runs (DayWindowFault at
// nowSeconds; the system's clock without it).
CheckedRun CheckRecording(const std::string& text, const ReleaseData& data,
                          const CheckLimits& limits, int64_t nowSeconds);
CheckedRun CheckRecording(const std::string& text, const ReleaseData& data,
                          const CheckLimits& limits);

// The game's rule for a name: 1 to 18 characters of the name-entry set (UTF-8 in, code page
// 437 checked). False with a sentence when it breaks it.
bool ValidName(const std::string& name, std::string& error);

} // namespace board
