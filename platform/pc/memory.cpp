// A small real-mode memory model: one arena stands for conventional memory, so the segment
// arithmetic of the off-screen page works as on the PC while every segment handed out keeps
// 64 KB of host memory behind it.
#include "platform/pc/memory.h"
#include "platform/backend.h"
#include "platform/pc/pc_internal.h"

#include <cstdlib>

namespace platform {
namespace {

// The arena covers segments ArenaSegment onwards; a block of up to 64 KB at its start leaves
// a full 64 KB after any paragraph inside it.
constexpr uint16_t ArenaSegment = 0x1000;
constexpr uint32_t ArenaBytes = 2 * 65536 + 64;
// Where the first block starts: a few bytes into a paragraph, as a DOS heap hands them out.
constexpr uint16_t FirstBlockOffset = 8;
constexpr uint32_t DefaultFreeMemory = 512 * 1024;

alignas(16) uint8_t Arena[ArenaBytes];
uint32_t ReportedFree = DefaultFreeMemory;
bool BlockGiven = false;

} // namespace

uint32_t LargestFreeBlock() {
    return BlockGiven ? 0 : ReportedFree;
}

FarPointer AllocateBlock(uint16_t bytes) {
    (void)bytes;                  // the one block always fits the arena
    if (BlockGiven) std::abort(); // the game allocates once; a second request is a fault of ours
    BlockGiven = true;
    return FarPointer{FirstBlockOffset, ArenaSegment};
}

uint8_t* SegmentAddress(uint16_t segment) {
    if (segment == VideoSegment) return VideoMemory();
    uint32_t start = static_cast<uint32_t>(segment - ArenaSegment) * 16;
    if (segment < ArenaSegment || start + 65536 > ArenaBytes) std::abort();
    return Arena + start;
}

void SetReportedFreeMemory(uint32_t bytes) {
    ReportedFree = bytes;
}

void ResetMemory() {
    ReportedFree = DefaultFreeMemory;
    BlockGiven = false;
}

} // namespace platform
