// Video modes, the palette registers and the off-screen page.
#include "graphics/pages.h"
#include "platform/backend.h"
#include "platform/pc/video.h"
#include "support.h"

#include <cstring>

namespace {

using PagesTest = HeadlessTest;

TEST_F(PagesTest, LeaveGraphicsModeRestoresOnceAndOnlyAfterEnter) {
    // With the flag clear there is no mode to restore, so the call must not touch the video mode
    // at all.
    GraphicsActive = 0;
    LeaveGraphicsMode();
    EXPECT_EQ(platform::headless::VideoModeChanges(), 0u);
    EXPECT_EQ(platform::GetVideoMode(), platform::TextMode);

    EnterGraphicsMode();
    EXPECT_EQ(platform::GetVideoMode(), platform::GraphicsMode320x200);
    EXPECT_EQ(SavedVideoMode, platform::TextMode);
    LeaveGraphicsMode();
    LeaveGraphicsMode();
    // One change for entering and one for the first leave; the second leave adds none.
    EXPECT_EQ(platform::headless::VideoModeChanges(), 2u);
    EXPECT_EQ(platform::GetVideoMode(), platform::TextMode);
}

TEST_F(PagesTest, EnteringGraphicsModeClearsTheScreenAndLoadsTheDefaultPalette) {
    platform::VideoMemory()[1234] = 9;
    uint8_t white[3] = {63, 63, 63};
    // Entry 0 and a pixel are spoiled first, so that the black and the zero found later must come
    // from the mode change.
    platform::SetDacBlock(0, 1, white);
    EnterGraphicsMode();
    EXPECT_EQ(platform::VideoMemory()[1234], 0);
    const uint8_t* dac = platform::DacEntries();
    EXPECT_EQ(dac[0] + dac[1] + dac[2], 0) << "entry 0 is black again";
    EXPECT_EQ(dac[15 * 3], 63);
    LeaveGraphicsMode();
}

TEST_F(PagesTest, SetPaletteBlockKeepsSixBitsAndSetsOnlyItsEntries) {
    std::vector<uint8_t> table(768);
    // The bytes wrap after 255 and use all eight bits, so the masking shows: 64 is stored as 0 and
    // 255 as 63.
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<uint8_t>(i);
    SetPaletteBlock(table.data(), 0, 255);
    const uint8_t* dac = platform::DacEntries();
    for (int i = 0; i < 768; ++i)
        ASSERT_EQ(dac[i], i & 0x3F);

    std::vector<uint8_t> before(dac, dac + 768);
    uint8_t one[3] = {1, 2, 3};
    // First and last entry are both included, so 200 to 200 sets one entry: bytes 600 to 602.
    SetPaletteBlock(one, 200, 200);
    for (int i = 0; i < 768; ++i) {
        uint8_t expected = (i >= 600 && i < 603) ? one[i - 600] : before[i];
        ASSERT_EQ(dac[i], expected) << i;
    }
}

TEST_F(PagesTest, SecPageStartsAtTheFirstParagraphAfterTheBlocksFirstByte) {
    struct Case {
        uint16_t offset;
        uint16_t pageSegment;
    };
    // The segment is 0x2000 + offset / 16 + 1. Offset 15 gives 0x2001 and offset 16 gives 0x2002;
    // offset 0 also moves on by a whole paragraph.
    for (Case c :
         {Case{0, 0x2001}, Case{8, 0x2001}, Case{15, 0x2001}, Case{16, 0x2002}, Case{20, 0x2002}}) {
        EXPECT_EQ(SecPageSegmentOf(platform::FarPointer{c.offset, 0x2000}), c.pageSegment)
            << "offset " << c.offset;
    }
}

TEST_F(PagesTest, SecPageNeedsExactly64050FreeBytes) {
    platform::headless::SetFreeMemory(64050);
    InitDrawing();
    AllocateSecPage();
    EXPECT_NE(SecPage, ScreenPage);
    EXPECT_NE(PageBytes(SecPage), PageBytes(ScreenPage));
    EXPECT_EQ(DrawTarget, ScreenPage);

    // A fresh start, with one byte less than needed: the program must end with code 1 and its
    // message, in text mode.
    platform::headless::Reset();
    platform::headless::SetFreeMemory(64049);
    EXPECT_EQ(RunUntilEnd(AllocateSecPage), 1);
    EXPECT_STREQ(platform::headless::TextOutput(), "Zu wenig Speicher ! (SecPage)\r\n");
    EXPECT_EQ(platform::GetVideoMode(), platform::TextMode);
}

} // namespace
