// The BIOS tick count in the BIOS data area, which runs on the backend's clock: one tick is
// 65536 timer units, as the interval timer's channel 0 counts them.
#include "platform/pc/timer.h"

#include "platform/backend.h"
#include "platform/pc/pc_internal.h"

namespace platform {

uint16_t ReadBiosDataWord(uint16_t offset) {
    uint32_t ticks = static_cast<uint32_t>(ReadClockUnits() >> 16);
    if (offset == BiosTickCountOffset) return static_cast<uint16_t>(ticks & 0xFFFF);
    if (offset == BiosTickCountOffset + 2) return static_cast<uint16_t>(ticks >> 16);
    return 0;
}

void CountProgressPoint() {
    ActiveInputTap().CountProgressPoint();
}

void IdleHint(int32_t units) {
    backend::IdleHint(units);
}

} // namespace platform
