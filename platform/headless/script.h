// Key scripts for the headless runner: one input event a line, "TIME ACTION [ARGUMENT]", read
// from a buffer and scheduled on the headless machine. A line that cannot be read is reported
// with its number and why; nothing here ends the program.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::headless {

// Why a script could not be read: its line (from 1) and a sentence for the user.
struct ScriptError {
    uint32_t line;
    char reason[160];
};

// The longest time a script or an option may name: one day of virtual time.
constexpr double LongestScriptMs = 24.0 * 60 * 60 * 1000;

// Reads a number of milliseconds ("250", "16.5", ".5") with nothing else around it; the
// runner's --until and --shot take the same form. Callers check it against LongestScriptMs.
bool ParseMilliseconds(const char* text, size_t length, double& ms);

// Reads a whole key script and schedules its events. Every line is checked before anything is
// scheduled: on the first bad line the result is false, error says where and why, and the
// machine's queue is as it was.
bool ScheduleKeyScript(const char* text, size_t length, ScriptError& error);

} // namespace platform::headless
