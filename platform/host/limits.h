// The bounds on what the programs take in from outside (recordings, key scripts, settings,
// requests to a board), each named for what it bounds and kept here once, so that the program
// that writes a thing and the one that reads it agree. Each is far above what a real run or a
// real file needs and below what would exhaust memory; the game's own sizes (a name's 18
// characters, the list's 250 bytes) stay with the game.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// A recording that a program reads and plays back (--replay, a share link, a board's check):
// ten million lines, a day and more of play, are about 155 MB, and a file without end is
// refused before memory runs out.
constexpr uint64_t MaxPlayedRecordingBytes = 256ull << 20;

// One line of a recording: the best scores' line is 511 characters.
constexpr size_t MaxRecordingLineBytes = 1024;

// The best-scores file that a recording of format 1 is played beside: the game reads 250 bytes
// of it, the playback's copy keeps all of it.
constexpr size_t MaxPlayedListBytes = 1u << 20;

// A recording that a board takes, and that `quibbo --board` sends: a long real run is under
// 100 KB, and a check costs the board's time for every line.
constexpr size_t MaxBoardRecordingBytes = 2u << 20;

// A key script of the headless runner: far above one that fills its 65536 events.
constexpr size_t MaxKeyScriptBytes = 16u << 20;

// A settings text (the desktop's file, the page's stored copy); a longer one is not the
// player's file.
constexpr size_t MaxSettingsBytes = 64 * 1024;

// One line of a settings text.
constexpr size_t MaxSettingsLineBytes = 256;

// A KeyboardEvent.code as the page hands it to the program, with its closing NUL: the longest
// that names a key of the table ("NumpadSubtract") is 14.
constexpr int MaxKeyPositionBytes = 32;

} // namespace platform
