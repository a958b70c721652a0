// The display and the drawing pages: the 320 x 200 mode and back, the palette registers, the
// visible page and the off-screen page, and the page that drawing goes to.
#pragma once

#include "platform/pc/memory.h"

#include <cstdint>

// Page geometry: 320 x 200 one-byte pixels, pixel (x, y) at offset 320 * y + x of its page.
constexpr uint16_t PageWidth = 320;
constexpr uint16_t PageHeight = 200;

// The VGA's memory: what is written here is on the display.
constexpr uint16_t ScreenPage = platform::VideoSegment;

// The off-screen page where screens are composed; set once by AllocateSecPage.
extern uint16_t SecPage;

// The heap block of 64050 bytes that holds SecPage; kept for the whole run.
extern platform::FarPointer SecPageBlock;

// The page that FillRect, DrawLine, PutImage, PutImageMasked, LoadPicture and DrawText write.
extern uint16_t DrawTarget;

// 1 while the 320 x 200 mode set by EnterGraphicsMode is in force.
extern uint8_t GraphicsActive;

// The BIOS video mode that was in force before EnterGraphicsMode.
extern uint8_t SavedVideoMode;

// Bytes SecPageBlock needs: a page plus room to start it on a paragraph boundary.
constexpr uint16_t SecPageBlockBytes = 64050;

// Remembers the current video mode and sets the 320 x 200 x 256 mode.
void EnterGraphicsMode();

// Restores the remembered mode, once; does nothing unless EnterGraphicsMode ran.
void LeaveGraphicsMode();

// Loads DAC entries first to last from a table of red, green, blue triples.
void SetPaletteBlock(const uint8_t* table, uint16_t first, uint16_t last);

// Start-up step of the graphics module: DrawTarget := ScreenPage.
void InitDrawing();

// Start-up step of the page module: allocates SecPageBlock and sets SecPage, or writes
// "Zu wenig Speicher ! (SecPage)" and ends the program with exit code 1.
void AllocateSecPage();

// The page segment inside a block: the first paragraph boundary strictly after its first byte.
uint16_t SecPageSegmentOf(platform::FarPointer block);

// The 65536 bytes behind a page handle; every 16-bit offset stays inside them.
uint8_t* PageBytes(uint16_t page);
