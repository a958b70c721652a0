// Today's game: the day's time on the table of tests/daily_days.txt, the calendar around it, the
// recording's daily line, and daily runs of the real runner.
#include "platform/host/daily.h"
#include "platform/host/recording.h"
#include "platform/pc/system.h"
#include "runner_support.h"
#include "support.h"

#include <fstream>
#include <sstream>

namespace {

struct DayAndTime {
    std::string day, time;
};

// The table every edition's test holds its day's time to.
std::vector<DayAndTime> DailyTable() {
    // A row is a day of 10 characters, one separator and the time: "2027-01-04 12:31:59.34" splits
    // at 10 and 11. A row that is not a comment needs at least 11 characters, since substr throws
    // when it starts past the end.
    std::ifstream in(QUIBBO_SOURCE_DIR "/tests/daily_days.txt");
    std::vector<DayAndTime> table;
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') table.push_back({line.substr(0, 10), line.substr(11)});
    return table;
}

// Returns the first line that begins with start, or an empty string when none does or the file
// cannot be opened. rfind with position 0 matches only at the line's beginning.
std::string RecordingLine(const std::string& path, const std::string& start) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(start, 0) == 0) return line;
    return "";
}

TEST(DailyTest, TheDaysTimeIsTheTables) {
    std::vector<DayAndTime> table = DailyTable();
    // Without this a missing or empty table would pass, as the loop would have nothing to check.
    ASSERT_GE(table.size(), 8u);
    for (const DayAndTime& row : table) {
        platform::Day day;
        ASSERT_TRUE(platform::ParseDay(row.day, day)) << row.day;
        EXPECT_EQ(platform::FormatDay(day), row.day);
        EXPECT_EQ(platform::FormatDayTime(day), row.time) << row.day;
        // A day has 24 x 60 x 60 x 100 = 8640000 hundredths, so the last valid value is one less.
        EXPECT_LT(platform::DayCentiseconds(day), 8640000u);
    }
}

TEST(DailyTest, OnlyDaysOfTheCalendarAreRead) {
    platform::Day day;
    // 2000 is a leap year because 400 divides it; 1900 and 2100 below are not, though 4 divides
    // them.
    for (const char* good : {"2024-02-29", "2000-02-29", "0001-01-01", "9999-12-31", "2027-04-30"})
        EXPECT_TRUE(platform::ParseDay(good, day)) << good;
    // Besides days that do not exist, these hold the form: two digits for month and day, hyphens
    // only, no sign, and nothing after the tenth character.
    for (const char* bad : {"2027-02-29", "1900-02-29", "2100-02-29", "2027-04-31", "2027-13-01",
                            "2027-00-10", "2027-01-00", "0000-01-01", "2027-1-04", "2027/01/04",
                            "2027-01-04 ", "+027-01-04", "20270104", "", "2027-01-4x"})
        EXPECT_FALSE(platform::ParseDay(bad, day)) << bad;
}

TEST(DailyTest, TheDayInUtcChangesAtMidnight) {
    struct Case {
        int64_t seconds;
        const char* day;
    } cases[] = {
        {0, "1970-01-01"},
        {-1, "1969-12-31"},
        {1799020800 - 1, "2027-01-03"}, // the last second before 2027-01-04 00:00 UTC
        {1799020800, "2027-01-04"},
        {1799020800 + 86399, "2027-01-04"},
        {1799020800 + 86400, "2027-01-05"},
        {951782400, "2000-02-29"},
        {253402300799, "9999-12-31"},
    };
    // The second before 1970 needs division that rounds down: -1 / 86400 truncates to 0 in C++,
    // which would give 1970-01-01 instead of the day before.
    for (const Case& c : cases)
        EXPECT_EQ(platform::FormatDay(platform::DayAtUnixSeconds(c.seconds)), c.day) << c.seconds;
    // Every day from 1600 to 2400 counts back to itself, leap days and centuries included.
    for (int64_t number = -135140; number <= 157054; ++number)
        ASSERT_EQ(platform::DayNumber(platform::DayOfNumber(number)), number);
    platform::Day day;
    ASSERT_TRUE(platform::ParseDay("2027-01-04", day));
    EXPECT_EQ(platform::DayNumber(day) * 86400, 1799020800);
}

TEST(DailyTest, ARecordingThatNamesADayMustHoldItsTime) {
    // Everything a recording needs before its time line, with made-up hashes of the right length.
    // Each case adds its own lines and an end line.
    const std::string header = "QUIBBO recording 2\nprogram 1.0.0\n"
                               "klotzo.pal " +
                               std::string(64, 'a') + "\nlev.dat " + std::string(64, 'a') +
                               "\nyellow.fnx " + std::string(64, 'a') + "\nklotzo.vpc " +
                               std::string(64, 'a') + "\nhint1.vpc " + std::string(64, 'a') +
                               "\nscores.hgh none\n";
    struct Case {
        std::string lines;
        const char* fault; // empty: the day's run
    } cases[] = {
        {"time 12:00:00.00\n", ""}, // no day named: an ordinary run
        {"daily 2027-01-04\ntime 12:31:59.34\n", ""},
        {"daily 2027-01-04\ntime 12:31:59.35\n", "but its time is 12:31:59.35"},
        {"daily 2027-01-05\ntime 12:31:59.34\n", "whose game starts at 17:00:35.56"},
        {"daily 2027-01-04\n", "but its time is none"},
    };
    for (const Case& c : cases) {
        std::string text = header + c.lines + "5 end 0\n";
        platform::Recording recording;
        uint32_t line = 0;
        std::string reason;
        // Every case must parse, even those at fault: the mismatch of day and time is found by
        // DailyTimeFault, not by the parser.
        ASSERT_TRUE(platform::ParseRecording(text.data(), text.size(), recording, line, reason))
            << reason;
        std::string fault = platform::DailyTimeFault(recording);
        // An empty expectation needs its own comparison, because find with an empty string
        // succeeds on any text and would hide a fault.
        if (*c.fault == 0)
            EXPECT_EQ(fault, "") << c.lines;
        else
            EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
    }
}

TEST(DailyTest, ADailyRunReadsTheDaysTimeInPlaceOfTheClock) {
    platform::headless::Reset();
    // The clock is set to a time other than the day's, so that reading it by mistake would show.
    platform::headless::SetTimeOfDay(8, 0, 0, 0);
    platform::ClockTime time;
    platform::StartDailyRun(platform::Day{2027, 1, 4});
    platform::GetTimeOfDay(time.hour, time.minute, time.second, time.hundredths);
    EXPECT_EQ(time, (platform::ClockTime{12, 31, 59, 34}));
    // The reset has to end the daily run as well; the clock is then set again, and the read must
    // return that time.
    platform::headless::Reset();
    platform::headless::SetTimeOfDay(8, 0, 0, 0);
    platform::GetTimeOfDay(time.hour, time.minute, time.second, time.hundredths);
    EXPECT_EQ(time, (platform::ClockTime{8, 0, 0, 0})) << "a fresh start reads the clock again";
}

class DailyRunTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        CopyDataFiles();
    }
};

TEST_F(DailyRunTest, TheRunnerReadsTheDaysTimeAndRecordsTheDay) {
    for (const DayAndTime& row : DailyTable()) {
        // The script only quits from the title screen, which is enough for the recording to get
        // its day and time lines.
        RunResult run = RunRunner({"--daily", row.day, "--record", "run.txt"}, "500 tap Q\n");
        ASSERT_EQ(run.code, 0) << run.errors;
        EXPECT_EQ(RecordingLine("run.txt", "daily "), "daily " + row.day);
        EXPECT_EQ(RecordingLine("run.txt", "time "), "time " + row.time);
        // The recording plays back as it was made.
        RunResult replay = RunRunner({"--replay", "run.txt"});
        EXPECT_EQ(replay.code, 0) << replay.errors;
    }
    RunResult plain = RunRunner({"--record", "plain.txt"}, "500 tap Q\n");
    ASSERT_EQ(plain.code, 0) << plain.errors;
    // Searched without the space after the word, so a daily line that names no day would be found
    // too.
    EXPECT_EQ(RecordingLine("plain.txt", "daily"), "") << "an ordinary run names no day";
}

// Two players of one day, who play differently and start at other times of the virtual day,
// see the same pieces; the next day's are others.
TEST_F(DailyRunTest, TwoPlayersOfOneDaySeeTheSamePieces) {
    auto firstScreen = [](const std::string& day, const std::string& script, const char* ms) {
        RunResult run =
            RunRunner({"--daily", day, "--shot", std::string(ms) + ":shot.raw"}, script);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns
        // the screen.
        EXPECT_EQ(run.code, 0) << run.errors;
        return ReadFileBytes("shot.raw");
    };
    // The shot comes just after the game starts: the first piece at the top, the next in its box.
    std::vector<uint8_t> one =
        firstScreen("2027-01-04", "300 tap P\n400 press Esc\n500 release Esc\n2000 tap Q\n", "400");
    // The same steps 2700 ms later: P at 3000 instead of 300, and the shot again 100 ms after it.
    // Pieces that depended on the moment of the start could differ here.
    std::vector<uint8_t> two = firstScreen(
        "2027-01-04", "3000 tap P\n3100 press Esc\n3200 release Esc\n5000 tap Q\n", "3100");
    // One byte for each of 320 x 200 pixels. The check also keeps two empty shots from passing as
    // equal.
    ASSERT_EQ(one.size(), 64000u);
    EXPECT_TRUE(SameScreen(two, one));
    // Script and shot time are those of the first run, so only the day can account for a different
    // screen.
    std::vector<uint8_t> other =
        firstScreen("2027-01-05", "300 tap P\n400 press Esc\n500 release Esc\n2000 tap Q\n", "400");
    EXPECT_FALSE(SameScreen(other, one)) << "another day, other pieces";
}

TEST_F(DailyRunTest, ADayNoCalendarHasIsRefused) {
    for (const char* day : {"2027-02-29", "2027-1-4", "today"}) {
        RunResult run = RunRunner({"--daily", day});
        EXPECT_EQ(run.code, 2) << day;
        EXPECT_NE(run.errors.find("--daily takes a day of the calendar"), std::string::npos)
            << run.errors;
        // The refusal has to come before a run creates the best-scores list.
        EXPECT_FALSE(FileExists("scores.hgh"));
    }
    // Day and time are each valid alone, so the refusal can only come from their combination.
    RunResult both = RunRunner({"--daily", "2027-01-04", "--time", "08:00:00.00"});
    EXPECT_EQ(both.code, 2);
    EXPECT_NE(both.errors.find("not with --time"), std::string::npos) << both.errors;
}

} // namespace
