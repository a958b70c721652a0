// The program's run-time services: the exit chain, ending the program, text output and the
// time of day. The exit chain and the error report are the same on every backend; text output
// and the time of day come from the backend (platform/backend.h).
#pragma once

#include <cstdint>

namespace platform {

// One step of the exit chain. A module that must clean up saves the current ExitHook in its
// start-up step, puts its own step there and puts the saved value back when the step runs.
using ExitStep = void (*)();

// The next exit step to run when the program ends; empty when nothing is left to run.
extern ExitStep ExitHook;

// Thrown by Halt once the exit chain has run; the entry point turns it into the exit code.
struct ProgramEnd {
    uint8_t code;
};

// Ends the program from any depth: runs the exit chain until ExitHook stays empty, then
// unwinds to RunProgram with the code.
[[noreturn]] void Halt(uint8_t code);

// Runs the program's entry point and returns its exit code, whichever way it ended.
int RunProgram(void (*program)());

// Writes text at the text cursor (the console): the out-of-memory line, "^C".
void WriteText(const char* text);

// Writes the one-line report of a failed file operation ("Runtime error 002 at LoadPalette
// klotzo.pal") to the error output and halts with the error number as exit code.
[[noreturn]] void RunError(uint16_t error, const char* operation, const char* file);

// The time of day as DOS reports it (function 2Ch); read once to seed the random numbers.
void GetTimeOfDay(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths);

} // namespace platform
