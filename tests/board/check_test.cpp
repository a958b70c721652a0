// The board's check, in the process as the server and its workers call it: a run checked right
// after one that was cut off in the middle of a game, by its own stop line or by the board's
// limit, is checked as on a fresh machine.
#include "../runner_support.h"
#include "../support.h"
#include "board/playback.h"
#include "platform/backend.h"

#include <filesystem>

namespace {

std::string ReadText(const std::string& path) {
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

class BoardCheckTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        CopyDataFiles();
        std::string error;
        ASSERT_TRUE(board::LoadReleaseData(".", data, error)) << error;
    }
    board::ReleaseData data;
};

TEST_F(BoardCheckTest, ARunAfterOneCutOffMidGameIsCheckedAsOnAFreshMachine) {
    // The README's short game: its score takes a place, and "Anna" is typed in name entry.
    std::string game = ReadText(QUIBBO_SOURCE_DIR "/docs/examples/short_game.keys");
    ASSERT_EQ(RunRunner({"--record", "whole.replay"}, game).code, 0);
    std::filesystem::remove("scores.hgh");
    ASSERT_EQ(RunRunner({"--record", "stopped.replay", "--until", "10000"}, game).code, 124);
    std::filesystem::remove("scores.hgh");
    std::string whole = ReadText("whole.replay");
    std::vector<std::string> files = FolderNames();
    board::CheckLimits limits;
    board::CheckedRun fresh = board::CheckRecording(whole, data, limits);
    ASSERT_TRUE(fresh.accepted) << fresh.error;
    ASSERT_EQ(fresh.games.size(), 1u);
    EXPECT_EQ(fresh.games[0].name, "Anna");

    board::CheckLimits tenSeconds;
    tenSeconds.maxGameMs = 10000;
    struct Cut {
        const char* how;
        std::string text;
        board::CheckLimits limits;
    } cuts[] = {{"its stop line", ReadText("stopped.replay"), limits},
                {"the board's limit", whole, tenSeconds}};
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.how);
        board::CheckRecording(cut.text, data, cut.limits);
        EXPECT_TRUE(platform::GameOwnsKeyboard()) << "the cut came in the middle of the game";
        board::CheckedRun next = board::CheckRecording(whole, data, limits);
        ASSERT_TRUE(next.accepted) << next.error;
        ASSERT_EQ(next.games.size(), 1u);
        EXPECT_EQ(next.games[0].score, fresh.games[0].score);
        EXPECT_EQ(next.games[0].rows, fresh.games[0].rows);
        EXPECT_EQ(next.games[0].name, "Anna");
    }
    EXPECT_EQ(FolderNames(), files) << "a check writes no file";
}

// A day's table takes its runs from the day's first second in UTC until 24 hours after its last.
TEST(BoardDayWindow, TheEdgesOfADayInUtc) {
    const platform::Day day{2027, 1, 4};
    const int64_t start = 1799020800; // 2027-01-04 00:00:00 UTC
    struct Case {
        int64_t now;
        const char* fault; // empty: taken
    } cases[] = {
        {start - 1, "has not begun"},
        {start, ""},
        {start + 86400, ""},         // the next day, whose first second ends no table
        {start + 2 * 86400 - 1, ""}, // 24 hours after the day's end, less a second
        {start + 2 * 86400, "is over"},
    };
    for (const Case& c : cases) {
        std::string fault = board::DayWindowFault(day, c.now);
        if (*c.fault == 0)
            EXPECT_EQ(fault, "") << c.now - start;
        else
            EXPECT_NE(fault.find(c.fault), std::string::npos) << c.now - start << ": " << fault;
    }
}

} // namespace
