// The whole machine's reset, in a file of its own: only a program that plays whole runs one after
// another links it, and with it the game's variables.
#include "game/program.h"
#include "platform/headless/headless.h"

namespace platform::headless {

void FreshStart() {
    ResetProgramData();
    Reset();
}

} // namespace platform::headless
