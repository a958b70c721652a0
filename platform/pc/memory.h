// The real-mode heap and memory segments. Pages are named by segment numbers as on the PC;
// SegmentAddress turns one into host memory that always holds 65536 bytes, so a 16-bit
// offset can never reach outside it.
#pragma once

#include <cstdint>

namespace platform {

// A real-mode far address.
struct FarPointer {
    uint16_t offset;
    uint16_t segment;
};

// The segment of the VGA's memory in the 320 x 200 mode.
constexpr uint16_t VideoSegment = 0xA000;

// The size of the largest free heap block in bytes; AllocateSecPage asks before allocating.
uint32_t LargestFreeBlock();

// Allocates a heap block of the given size (at most the largest free block); never released.
FarPointer AllocateBlock(uint16_t bytes);

// Host address of offset 0 of a segment given out by AllocateBlock, or of the video segment;
// 65536 bytes are valid from there.
uint8_t* SegmentAddress(uint16_t segment);

} // namespace platform
