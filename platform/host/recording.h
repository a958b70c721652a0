// A recording's text (docs/formats.md): what a run took from outside, placed by the count of the
// game's progress points, with the digests of the data files and the best scores the run started
// from. Reading it and writing its lines, in memory alone, for every program that reads one (the
// fuzzer and the board among them); its files and the digests of the game's files are
// recording_files.h's, recording and playing back during a run replay.h's.
#pragma once

#include "platform/backend.h"
#include "platform/host/daily.h"
#include "platform/host/limits.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The first line of every recording written, with the format's version; version 1, which kept
// only the digest of the best scores, is still read.
constexpr const char* RecordingMagic = "QUIBBO recording 2";
constexpr const char* RecordingMagicVersion1 = "QUIBBO recording 1";

// The files whose digests a recording keeps: the five data files, then the best scores.
constexpr int RecordedDataFiles = 5;
extern const char* const RecordedFileNames[RecordedDataFiles + 1];

// The bytes of the best scores a recording carries: the list's whole size; the game reads no more.
constexpr size_t RecordedListBytes = 250;

// A recording is read up to MaxPlayedRecordingBytes (platform/host/limits.h), and at most this many
// inputs, which keeps a playback's memory within 256 MiB however short the lines are.
constexpr size_t MaxRecordedInputs = 16u << 20;

// The game passes at most one progress point every ProgressUnitsAtLeast timer units of its run
// (its quickest loop, name entry with a key in every pass, takes 5000), after the start-up's
// StartProgressPoints; a count that runs ahead of the recording's own times cannot be a run's.
constexpr uint64_t ProgressUnitsAtLeast = 4000;
constexpr uint64_t StartProgressPoints = 1000;
// The longest run a recording may tell of: a week of timer units (1,193,182 a second). A key
// wait's time is at most this, and no count may run ahead of what a run this long can reach.
constexpr uint64_t MaxRecordedUnits = 7ull * 24 * 3600 * 1193182;

// One thing the game took from outside, at a count of progress points.
struct RecordedInput {
    uint32_t at;
    OutsideInput kind;
    uint64_t value; // the byte, the BIOS word, the exit code, or timer units since the start
};

// The only exit code an end from outside (the window closed) gives a run.
constexpr uint8_t OutsideEndCode = 0;

// A whole recording, as read from its text.
struct Recording {
    uint8_t version = 2;
    std::string program;
    // Hex SHA-256 of each file as the run found it; the scores' is "none" when there were none.
    std::string digests[RecordedDataFiles + 1];
    // Version 2: the best scores the run started with (their first 250 bytes), when it had some.
    bool listCarried = false;
    bool listPresent = false;
    std::vector<uint8_t> list;
    bool timeKnown = false;
    uint8_t hour = 0, minute = 0, second = 0, hundredths = 0;
    bool daily = false; // a daily run: its "daily" line names the day (DailyTimeFault checks it)
    Day day;
    std::vector<RecordedInput> inputs;
    bool stopped = false; // a runner stopped the run at stopAt; otherwise it ended with exitCode
    uint32_t stopAt = 0;
    uint8_t exitCode = 0;
    bool endKnown = false; // version 2: the count at which the run ended
    uint32_t endAt = 0;
};

// Reads a recording's text. On a fault: false, the line (from 1) and why, in a sentence for
// players.
bool ParseRecording(const char* text, size_t length, Recording& recording, uint32_t& line,
                    std::string& reason);

// Where a recording's text comes from a piece at a time (a file: recording_files.h), so that
// memory holds the inputs and not the text too.
class RecordingSource {
  public:
    // Up to size bytes into buffer; 0 at the end, and then failed tells whether reading failed.
    virtual size_t ReadPiece(char* buffer, size_t size, bool& failed) = 0;

  protected:
    ~RecordingSource() = default;
};
// The same as ParseRecording from a source; more than MaxPlayedRecordingBytes is refused.
bool ParseRecordingPieces(RecordingSource& source, Recording& recording, uint32_t& line,
                          std::string& reason);

// --- writing a recording's lines, for replay.cpp ----------------------------------------------

// The lines before the inputs: the format, the program, the digests of the five data files, and
// the best scores the run starts with (nullptr: none); RecordingHeader (recording_files.h) takes
// them from the game's folders.
std::string FormatRecordingHeader(const std::string (&digests)[RecordedDataFiles],
                                  const std::vector<uint8_t>* list);
// "COUNT byte HH" and the other input lines; a key wait's end gives "COUNT waited UNITS".
void AppendInputLine(std::string& text, uint32_t at, OutsideInput kind, uint64_t value);
// "time HH:MM:SS.CC" from the seed's four bytes, hour first.
void AppendTimeLine(std::string& text, uint32_t seed);
// "daily YYYY-MM-DD", before the time line of a daily run.
void AppendDailyLine(std::string& text, const Day& day);

// Why a recording that names a day is not that day's run (its time is not the day's time), in
// a sentence for players; empty when it names none or is the day's.
std::string DailyTimeFault(const Recording& recording);
// The last line: "COUNT end CODE", or "COUNT stop" when a runner stopped the program.
void AppendEndLine(std::string& text, uint32_t at, int exitCode);
void AppendStopLine(std::string& text, uint32_t at);

} // namespace platform
