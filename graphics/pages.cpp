#include "graphics/pages.h"

#include "platform/pc/system.h"
#include "platform/pc/video.h"

uint16_t SecPage = 0;
platform::FarPointer SecPageBlock = {0, 0};
uint16_t DrawTarget = ScreenPage;
uint8_t GraphicsActive = 0;
uint8_t SavedVideoMode = 0;

void EnterGraphicsMode() {
    SavedVideoMode = platform::GetVideoMode();
    // The BIOS clears the video memory and loads its default palette here.
    platform::SetVideoMode(platform::GraphicsMode320x200);
    GraphicsActive = 1;
}

void LeaveGraphicsMode() {
    if (GraphicsActive != 1) return;
    platform::SetVideoMode(SavedVideoMode);
    GraphicsActive = 0;
}

void SetPaletteBlock(const uint8_t* table, uint16_t first, uint16_t last) {
    platform::SetDacBlock(first, static_cast<uint16_t>(last - first + 1), table);
}

void InitDrawing() {
    DrawTarget = ScreenPage;
}

void AllocateSecPage() {
    if (platform::LargestFreeBlock() < SecPageBlockBytes) {
        platform::WriteText("Zu wenig Speicher ! (SecPage)\r\n");
        platform::Halt(1);
    }
    SecPageBlock = platform::AllocateBlock(SecPageBlockBytes);
    SecPage = SecPageSegmentOf(SecPageBlock);
}

uint16_t SecPageSegmentOf(platform::FarPointer block) {
    // The page then starts at offset 0 of its own segment, 1 to 16 bytes into the block.
    return static_cast<uint16_t>(block.segment + block.offset / 16 + 1);
}

uint8_t* PageBytes(uint16_t page) {
    return platform::SegmentAddress(page);
}
