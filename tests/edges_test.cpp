// The edges of time and numbers: the tick count wrapping, and best-scores files of every length.
#include "platform/backend.h"
#include "scores/highscores.h"
#include "scores/title_menu.h"
#include "support.h"
#include "timing_input/timer.h"

#include <cstring>

namespace {

using EdgesTest = HeadlessTest;

TEST_F(EdgesTest, IntervalsAcrossTheTickCountWrapMeasureAsAnyOther) {
    // Put the 32-bit tick count two ticks before it wraps to 0.
    uint64_t clock = platform::backend::ClockUnits();
    // One tick is 65536 clock units, so the 32-bit tick count wraps after 2^48 units.
    uint64_t wrapUnits = (uint64_t{1} << 48) - 2 * 65536;
    // The extra 2^48 is one full turn of the count. It leaves the tick value unchanged and keeps
    // the unsigned step from wrapping if the clock is already past the target.
    platform::headless::AdvanceClock(wrapUnits - clock + (uint64_t{1} << 48));
    TimerOverhead = 0;
    MarkTime();
    EXPECT_EQ(TimerMark.ticks, 0xFFFFFFFEu);
    platform::headless::AdvanceClock(5 * 65536);
    int32_t elapsed = ElapsedTime();
    // Five ticks on from 0xFFFFFFFE the count reads 3, yet the interval must still come out as 5
    // ticks.
    EXPECT_LT(TimerNow.ticks, 4u) << "the count wrapped";
    EXPECT_GE(elapsed, 5 * 65536);
    EXPECT_LT(elapsed, 5 * 65536 + 40);

    MarkTime();
    WaitUntilElapsed(FrameUnits);
    EXPECT_GE(ElapsedTime(), FrameUnits);
}

TEST_F(EdgesTest, BestScoresFilesOfEveryLengthLoadOrStopWithError100) {
    // A valid list and 50 bytes more; every prefix of it is tried.
    std::vector<uint8_t> full(300);
    for (size_t i = 0; i < full.size(); ++i)
        full[i] = static_cast<uint8_t>(i * 37 + 11);
    // The first byte of each 25-byte entry is the name length; these run from 0 to 18 and so stay
    // within the 20 characters of a name.
    for (size_t place = 0; place < 10; ++place)
        full[place * 25] = static_cast<uint8_t>(place * 2);
    for (size_t length = 0; length <= full.size(); ++length) {
        platform::headless::Reset();
        // The table is cleared so that a list loaded at an earlier length cannot satisfy the
        // comparison below.
        std::memset(HighScoreTable, 0, sizeof HighScoreTable);
        std::vector<uint8_t> file(full.begin(), full.begin() + static_cast<long>(length));
        WriteFileBytes("scores.hgh", file);
        testing::internal::CaptureStderr();
        int code = RunUntilEnd(LoadOrCreateHighScores);
        std::string report = testing::internal::GetCapturedStderr();
        // Ten entries of 25 bytes make 250. Anything shorter is a short read, and bytes beyond
        // that are ignored.
        if (length < 250) {
            EXPECT_EQ(code, 100) << length;
            EXPECT_EQ(report, "Runtime error 100 at LoadHighScores scores.hgh\n") << length;
        } else {
            EXPECT_EQ(code, -1) << length << " bytes load";
            EXPECT_EQ(std::memcmp(HighScoreTable, full.data(), 250), 0) << length;
        }
        EXPECT_EQ(ReadFileBytes("scores.hgh"), file) << "the file is left as it was, " << length;
    }
}

TEST_F(EdgesTest, ANameLengthByteOf255ShowsTwentyCharacters) {
    HighScoreEntry entry{};
    entry.nameLength = 255;
    std::memset(entry.name, 'x', sizeof entry.name);
    uint8_t line[TitleLineCapacity];
    // The stored length is capped at the 20 bytes the name holds, so the line is 11 + 20 = 31
    // characters long.
    uint8_t length = BuildTitleLine(entry, line);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(line), length),
              "       0 - " + std::string(20, 'x'));
}

} // namespace
