// The exit chain and the error report, the same on every backend.
#include "platform/pc/system.h"
#include "platform/backend.h"
#include "platform/pc/pc_internal.h"

#include <cstdio>
#include <cstring>

namespace platform {

// The head of the exit chain, null when no step is left. A step that installs itself must keep the
// previous value and put it back when it runs, or the earlier steps are skipped.
ExitStep ExitHook = nullptr;

namespace {

// Holds a valid record only while Failed is true; a reset clears the flag and leaves the old
// contents.
RunFailure Failure;
bool Failed = false;

// What the file service noted of the file it worked on last.
RunFailure Noted;

// The time of day set by FixTimeOfDay, which GetTimeOfDay reports instead of the backend's.
bool TimeFixed = false;
uint32_t FixedTime = 0;

// What the report line adds after the file's path when the cause is known.
const char* CauseWords(FileCause cause) {
    switch (cause) {
    case FileCause::NotRegular:
        return "not a regular file";
    case FileCause::LinkNotAList:
        return "a symbolic link to something that is not a best-scores list";
    case FileCause::LinkToNothing:
        return "a symbolic link to a file that does not exist";
    case FileCause::NameTooLong:
        return "the path is longer than the system allows";
    case FileCause::PathThroughFile:
        return "a part of the path is a file, not a folder";
    case FileCause::FolderNotWritable:
        return "a folder on the way may not be written";
    case FileCause::NoHome:
        return "there is no home folder";
    case FileCause::None:
        break;
    }
    return nullptr;
}

} // namespace

// Leaves by throwing ProgramEnd, so the stack unwinds to RunProgram and code after a call to Halt
// is not reached.
void Halt(uint8_t code) {
    // Each step takes itself out before it runs and may put the previous step back.
    while (ExitHook != nullptr) {
        ExitStep step = ExitHook;
        // Cleared before the call, so a step that itself halts runs only what is left of the
        // chain, not itself again, and its exit code replaces the first.
        ExitHook = nullptr;
        step();
    }
    throw ProgramEnd{code};
}

// Only ProgramEnd is caught here; any other exception passes through to the caller. A program that
// simply returns gives 0.
int RunProgram(void (*program)()) {
    try {
        program();
    } catch (const ProgramEnd& end) {
        return end.code;
    }
    return 0;
}

void NoteFileInUse(const char* name, const char* path, FileCause cause, const char* where,
                   bool installed) {
    std::snprintf(Noted.file, sizeof Noted.file, "%s", name);
    std::snprintf(Noted.path, sizeof Noted.path, "%s", path);
    Noted.cause = cause;
    std::snprintf(Noted.where, sizeof Noted.where, "%s", where);
    Noted.installed = installed;
}

// The noted path and cause belong to the last file worked on, so they are used only if its name
// equals this one exactly. Otherwise the bare name stands for the path and no cause is given.
void DescribeFailure(uint16_t error, const char* operation, const char* file, RunFailure& failure) {
    bool known = std::strcmp(Noted.file, file) == 0;
    failure.error = error;
    std::snprintf(failure.operation, sizeof failure.operation, "%s", operation);
    std::snprintf(failure.file, sizeof failure.file, "%s", file);
    std::snprintf(failure.path, sizeof failure.path, "%s", known ? Noted.path : file);
    failure.cause = known ? Noted.cause : FileCause::None;
    std::snprintf(failure.where, sizeof failure.where, "%s", known ? Noted.where : "");
    failure.installed = known && Noted.installed;
}

void FormatRunErrorReport(const RunFailure& failure, char* line, uint32_t size) {
    const char* words = CauseWords(failure.cause);
    // Numbers are padded to three digits, so error 5 prints as 005. Without known words the line
    // ends after the path.
    std::snprintf(line, size, "Runtime error %03u at %s %s%s%s",
                  static_cast<unsigned>(failure.error), failure.operation, failure.path,
                  words != nullptr ? ": " : "", words != nullptr ? words : "");
}

void RunError(uint16_t error, const char* operation, const char* file) {
    DescribeFailure(error, operation, file, Failure);
    // The 128 extra bytes hold the fixed words, the number and the longest cause.
    static char report[sizeof Failure.path + sizeof Failure.operation + 128];
    FormatRunErrorReport(Failure, report, sizeof report);
    std::fprintf(stderr, "%s\n", report);
    std::fflush(stderr);
    // Set before Halt, so that an exit step calling LastRunFailure already gets the record.
    Failed = true;
    // The exit code is one byte; the DosError numbers, 101 at most, pass through unchanged.
    Halt(static_cast<uint8_t>(error));
}

const RunFailure* LastRunFailure() {
    return Failed ? &Failure : nullptr;
}

void ResetRunFailure() {
    Failed = false;
    Noted = RunFailure{};
}

void EndFromOutside(uint8_t code) {
    // When this ends a key wait, a playback waits as long before it ends there too.
    ActiveInputTap().KeyWaitEnded();
    // The answer is not used: the tap is told of the quit and its code, but the program ends
    // whatever it says.
    ActiveInputTap().AdmitOutsideInput(OutsideInput::Quit, code);
    Halt(code);
}

void WriteText(const char* text) {
    backend::WriteText(text);
}

void GetTimeOfDay(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths) {
    if (TimeFixed)
        SplitTimeOfDay(FixedTime, hour, minute, second, hundredths);
    else
        backend::GetTimeOfDay(hour, minute, second, hundredths);
}

void FixTimeOfDay(uint32_t centiseconds) {
    TimeFixed = true;
    FixedTime = centiseconds;
}

// For example, 4529678 gives 12:34:56.78: the remainder by 100 is 78, and 45296 whole seconds
// leave 56, 754 minutes leave 34 and 12 hours remain. A full day, 8640000, wraps to midnight.
void SplitTimeOfDay(uint64_t centiseconds, uint8_t& hour, uint8_t& minute, uint8_t& second,
                    uint8_t& hundredths) {
    hundredths = static_cast<uint8_t>(centiseconds % 100);
    second = static_cast<uint8_t>(centiseconds / 100 % 60);
    minute = static_cast<uint8_t>(centiseconds / 6000 % 60);
    hour = static_cast<uint8_t>(centiseconds / 360000 % 24);
}

// Drops the exit steps without running them. It also removes the input tap and the fixed time, so
// both must be set after this call, not before.
void ResetPc() {
    ExitHook = nullptr;
    ResetRunFailure();
    ResetMemory();
    ResetVideo();
    ResetKeyboard();
    ResetInterrupts();
    ResetPorts();
    ResetRandom();
    ResetRunClock();
    SetInputTap(nullptr);
    TimeFixed = false;
}

} // namespace platform
