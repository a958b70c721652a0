// A fresh start of the whole shared state, for a run that follows another in the same process.
#include "platform/backend.h"
#include "platform/host/daily.h"
#include "platform/host/held_keys.h"
#include "platform/host/memory_file.h"
#include "platform/host/pause_keys.h"
#include "platform/host/replay.h"
#include "platform/host/screen_caption.h"

namespace platform {

void ResetSharedState() {
    ResetPc();
    ResetDailyRun();
    ResetHeldKeys();
    ResetPauseKeys();
    ResetReplay();
    ResetScreenCaption();
    std::vector<uint8_t> left;
    EndFileInMemory(left);
}

} // namespace platform
