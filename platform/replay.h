// Recordings of a run: what the game took from outside, placed by the game's own progress, so
// that a run played by a person on one backend plays back the same on every backend, to the
// frame and to the byte. What is kept: the time of day that seeds the pieces, every byte the
// keyboard handler in vector 9 was given, every key put into the BIOS buffer, Ctrl-Break, the
// end of each blocking key wait (only to pace a playback), and an end from outside (a window
// closed). Each is placed by the count of the game's progress points: every timer mark, every
// end of a timed wait, every key check and every key read. Those happen the same on any
// machine, however fast, so a playback needs no wall clock.
//
// A backend's entry point starts a recording or a playback before RunProgram and finishes it
// after; the shared keyboard, port and random code call the hooks below. The game's modules
// see only TimerProgress (platform/timer.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The first line of every recording, with the format's version.
constexpr const char* RecordingMagic = "QUIBBO recording 1";

// The files whose digests a recording keeps: the five data files, then the best scores.
constexpr int RecordedDataFiles = 5;
extern const char* const RecordedFileNames[RecordedDataFiles + 1];

// One thing the game took from outside, at a count of progress points.
struct RecordedInput {
    enum Kind : uint8_t { Byte, BiosKey, Break, KeyWaitEnd, Quit };
    uint32_t at;
    Kind kind;
    uint64_t value; // the byte, the BIOS word, the exit code, or timer units since the start
};

// A whole recording, as read from its text.
struct Recording {
    std::string program;
    std::string digests[RecordedDataFiles + 1]; // hex SHA-256; the scores' is "none" when absent
    bool timeKnown = false;
    uint8_t hour = 0, minute = 0, second = 0, hundredths = 0;
    std::vector<RecordedInput> inputs;
    bool stopped = false; // a runner stopped the run at stopAt; otherwise it ended with exitCode
    uint32_t stopAt = 0;
    uint8_t exitCode = 0;
};

// Reads a recording's text. On a fault: false, the line (from 1) and why, in a sentence.
bool ParseRecording(const char* text, size_t length, Recording& recording, uint32_t& line,
                    std::string& reason);

// True when the current folder holds the files the recording's run started from; otherwise a
// sentence that names the first file that differs.
bool CheckRecordingFolder(const Recording& recording, std::string& reason);

// Reads a recording from a file and checks it against the current folder; on a fault, false
// and one line for the user: "FILE:LINE: why" for a damaged one, else what does not fit.
bool LoadRecording(const char* path, Recording& recording, std::string& message);

// Writes a recording's text to a file whole; false when it could not be.
bool SaveRecording(const char* path, const std::string& text);

// Begins recording the run that follows in the current folder; the files' digests are taken
// now, so call it before the program starts.
void StartRecording();

// The whole recording's text: the program's exit code at its end, or, when a runner stopped
// the program, where it stopped.
std::string FinishRecording(int exitCode, bool stopped);

// How a playback went, asked after the program ended.
enum class ReplayOutcome {
    Complete, // every input given at its place and the same exit code
    Escaped,  // the viewer pressed Esc (or closed the window)
    RanOut,   // the game waited for a key that the recording does not have
    Differs,  // the program ended otherwise than the recording did
};

// Called when the viewer presses Esc or the recording runs out while the game waits for a key;
// it must end the program (the desktop halts, the headless runner stops).
using ReplayStop = void (*)();

// Plays the recording back in the run that follows: its inputs reach the game at their places
// and the backend's own keys are ignored, except Esc, which calls stop.
void StartReplay(const Recording& recording, ReplayStop stop);
ReplayOutcome FinishReplay(int exitCode);
// True while a playback has inputs left to give (a runner stops once it has none).
bool ReplayHasInputs();

// True while a run is recorded, or played back.
bool RecordingRun();
bool ReplayingRun();

// --- hooks of the shared platform code ---------------------------------------------------

// An input from the backend: recorded while recording; while playing back dropped (false),
// and an Esc among them stops the playback.
bool TakeOutsideInput(RecordedInput::Kind kind, uint32_t value);
// A progress point of the game (the key check and read call it, TimerProgress too).
void ProgressPoint();
// In place of the backend's key wait while playing back: waits as long as the recorded wait
// lasted, then gives the keys that came in it.
void ReplayKeyWait();
// A blocking key wait ended while recording: its time paces a playback.
void NoteKeyWaitEnded();
// The seed the game asks for: recorded, or while playing back replaced by the recorded one.
uint32_t RecordedSeed(uint32_t seed);

} // namespace platform
