// The exit chain and the error report, the same on every backend.
#include "platform/system.h"
#include "platform/backend.h"
#include "platform/held_keys.h"
#include "platform/run_error_text.h"

#include <cstdio>

namespace platform {

ExitStep ExitHook = nullptr;

void Halt(uint8_t code) {
    // Each step takes itself out before it runs and may put the previous step back.
    while (ExitHook != nullptr) {
        ExitStep step = ExitHook;
        ExitHook = nullptr;
        step();
    }
    throw ProgramEnd{code};
}

int RunProgram(void (*program)()) {
    try {
        program();
    } catch (const ProgramEnd& end) {
        return end.code;
    }
    return 0;
}

void RunError(uint16_t error, const char* operation, const char* file) {
    RunErrorText text;
    DescribeRunError(error, operation, file, text);
    std::fprintf(stderr, "%s\n", text.report);
    std::fflush(stderr);
    NoteRunError(&text);
    Halt(static_cast<uint8_t>(error));
}

void SplitTimeOfDay(uint64_t centiseconds, uint8_t& hour, uint8_t& minute, uint8_t& second,
                    uint8_t& hundredths) {
    hundredths = static_cast<uint8_t>(centiseconds % 100);
    second = static_cast<uint8_t>(centiseconds / 100 % 60);
    minute = static_cast<uint8_t>(centiseconds / 6000 % 60);
    hour = static_cast<uint8_t>(centiseconds / 360000 % 24);
}

void ResetSharedState() {
    ExitHook = nullptr;
    NoteRunError(nullptr);
    ResetMemory();
    ResetVideo();
    ResetKeyboard();
    ResetInterrupts();
    ResetHeldKeys();
    ResetPorts();
    ResetRandom();
    ResetRunClock();
    ResetReplay();
}

} // namespace platform
