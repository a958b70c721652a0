// The one random generator of every backend: a 32-bit linear congruential generator, its
// high bits scaled to the range, so a seed gives the same pieces everywhere.
#include "platform/pc/random.h"
#include "platform/backend.h"
#include "platform/pc/pc_internal.h"

namespace platform {
namespace {

uint32_t Seed = 0;
constexpr uint16_t MaxForced = 4096;
uint16_t Forced[MaxForced];
uint16_t ForcedCount = 0;
uint16_t ForcedNext = 0;

} // namespace

void SeedRandom(uint32_t seed) {
    Seed = ActiveInputTap().SeedForRun(seed);
}

uint16_t RandomBelow(uint16_t range) {
    if (ForcedNext < ForcedCount) return static_cast<uint16_t>(Forced[ForcedNext++] % range);
    Seed = Seed * 1664525u + 1013904223u;
    return static_cast<uint16_t>((static_cast<uint64_t>(Seed) * range) >> 32);
}

void ForceRandomValues(const uint16_t* values, uint16_t count) {
    if (count > MaxForced) count = MaxForced;
    for (uint16_t i = 0; i < count; ++i)
        Forced[i] = values[i];
    ForcedCount = count;
    ForcedNext = 0;
}

void ResetRandom() {
    Seed = 0;
    ForcedCount = ForcedNext = 0;
}

} // namespace platform
