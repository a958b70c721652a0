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
// after; meanwhile the modelled PC calls the recording through its input tap (InputTap in
// platform/backend.h). The game's modules see only CountProgressPoint (platform/pc/timer.h).
#pragma once

#include "platform/host/recording.h"

#include <cstdint>
#include <string>

namespace platform {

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
    WentOn,   // the program went on past where the recorded run ended
    Differs,  // the program ended otherwise than the recording did
};

// Called when the viewer presses Esc or the recording runs out while the game waits for a key;
// it must end the program (the desktop halts, the headless runner stops).
using ReplayStop = void (*)();

// Plays the recording back in the run that follows: its inputs reach the game at their places
// and the backend's own keys are ignored, except Esc, which calls stop. The recording must last
// until FinishReplay.
void StartReplay(const Recording& recording, ReplayStop stop);
// The playback's outcome, with how many of the recording's inputs were never given.
ReplayOutcome FinishReplay(int exitCode, size_t* inputsLeft = nullptr);
// True while a playback has inputs left to give (a runner stops once it has none).
bool ReplayHasInputs();

// Called at every progress point of a run that is recorded or played back, so that a checker
// can follow the game's counters as the game goes (the board takes each game's result so).
// nullptr for none; ResetReplay clears it.
using ProgressObserver = void (*)();
void SetProgressObserver(ProgressObserver observer);

// True while a run is played back.
bool ReplayingRun();

// Neither recording nor playing back, as a fresh process starts; ResetSharedState calls it.
void ResetReplay();

} // namespace platform
