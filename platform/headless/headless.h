// The headless backend's own interface, for tests and the headless runner: a virtual clock in
// timer units, scripted input at virtual times, scripted time of day, random values and free
// memory, and captures of the screen. Nothing here waits for real time.
#pragma once

#include "platform/headless/file_faults.h"
#include "platform/host/keys.h"
#include "platform/host/timer_units.h"

#include <cstdint>

namespace platform::headless {

// What one read of the tick count or the timer's counter costs on the virtual clock.
constexpr uint32_t ReadingCostUnits = 2;

// A fresh machine under the game: the shared platform state reset, the clock at 0, no events,
// no faults, 12:00:00.00, the text output empty and not echoed.
void Reset();

// The whole machine as a fresh process finds it: the game's variables (ResetProgramData), then
// Reset. Every run that follows another in one process and must not see what it left (the
// board's checks, whole runs in the tests) starts from it; the tests of single pieces of the game
// use Reset alone, keeping what their fixture set up in the game.
void FreshStart();

// Timer units since the program started (the clock itself starts at the time of day).
uint64_t Now();

// Moves the clock on by any number of units at once (delivering the events on the way), for
// tests of long intervals and of the tick count wrapping.
void AdvanceClock(uint64_t units);

// Input at a virtual time (units since the start). A key goes to the game's handler as its
// set 1 bytes while one is installed, else into the BIOS buffer as its BIOS word; modifiers
// are pressed before the key and released after it.
void ScheduleKey(uint64_t at, const platform::KeyInfo& key, uint8_t modifiers, bool pressed);
// A typed character of code page 437, as a person types it into the BIOS keyboard.
void ScheduleCharacter(uint64_t at, uint8_t character);
// Ctrl-Break.
void ScheduleBreak(uint64_t at);
// A capture of the screen, to a .png or .raw file, when the clock reaches the time.
bool ScheduleShot(uint64_t at, const char* path);
// Whether the shot scheduled as number shot (0 first) was taken; false while its time has not come.
bool ShotTaken(uint16_t shot);
// The virtual time of the last scheduled event, 0 when there is none.
uint64_t LastEventTime();
// How many more events the queue takes; a key script checks before it schedules.
uint32_t EventRoom();

// Stops the program when the clock reaches this time (units since the start), and whenever it
// waits for a key that no event will bring. A stop unwinds with exit code 124, without the
// exit chain. 0 means no time limit.
void StopAt(uint64_t at);
constexpr uint8_t StoppedExitCode = 124;
// Stops the program at once, as reaching the stop time does (a playback that ran out).
[[noreturn]] void StopNow();
// True when the last run ended by such a stop.
bool WasStopped();

void SetTimeOfDay(uint8_t hour, uint8_t minute, uint8_t second, uint8_t hundredths);
// Piece kinds 1 to 7 that the random source gives first.
void SetPieceKinds(const uint8_t* kinds, uint16_t count);
void SetFreeMemory(uint32_t bytes);

// Everything written to the text screen since Reset; also echoed to standard error when asked.
const char* TextOutput();
void EchoTextToStderr(bool echo);

// The screen as 64000 palette indices, row by row, and as an RGB picture with the DAC applied.
void CaptureScreen(uint8_t out[64000]);
bool SaveScreenPng(const char* path);
bool SaveScreenRaw(const char* path);
// Saves a .png or a .raw capture by the file's ending.
bool SaveScreen(const char* path);

// Called at the start of every idle hint with the units still missing, before the clock jumps;
// a soak test checks the game's state there, once per frame. nullptr for none.
using IdleObserver = void (*)(int32_t units);
void SetIdleObserver(IdleObserver observer);

// Called at every move of the virtual clock with the units since the start, before the program
// goes on: a video of the run follows the clock so (platform/host/video_run.h). nullptr for
// none; Reset clears it.
using ClockWatch = void (*)(uint64_t units);
void SetClockWatch(ClockWatch watch);

// How many times the video mode was set since Reset.
uint32_t VideoModeChanges();

// --- what headless_backend.cpp carries the contract out with --------------------------

// A reading of the virtual clock: charges ReadingCostUnits, delivers the events now due, and
// returns the clock (backend::ClockUnits).
uint64_t ChargeClockReading();
// A key wait: the clock jumps to the next event, or the program stops when none is left.
void JumpToNextEvent();
// Delivers the events whose time has come, without moving the clock.
void DeliverDueEvents();
// Counts a video mode change (VideoModeChanges).
void CountModeChange();
// An idle hint: tells the idle observer, then moves the clock on by the units.
void IdleFor(int32_t units);
// Adds the text to TextOutput, and to standard error when asked.
void AppendText(const char* text);
// The time of day set by SetTimeOfDay, moved on by the virtual clock.
void VirtualTimeOfDay(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths);

} // namespace platform::headless
