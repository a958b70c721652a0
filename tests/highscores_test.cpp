// The best-scores list: the default file byte for byte, insertion, damaged and failing files.
#include "platform/headless/headless.h"
#include "scores/highscores.h"
#include "support.h"

#include <cstring>
#include <string>

namespace {

using headless::FileOperation;
using headless::ShortTransfer;

class HighScoresTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        std::memset(HighScoreTable, 0, sizeof HighScoreTable);
    }
    std::string Name(uint8_t place) {
        const HighScoreEntry& e = HighScoreTable[place - 1];
        return std::string(reinterpret_cast<const char*>(e.name), EntryNameLength(e));
    }
    void Insert(const char* name, int32_t score) {
        InsertHighScore(HighScoreTable, reinterpret_cast<const uint8_t*>(name),
                        static_cast<uint8_t>(std::strlen(name)), score);
    }
};

TEST_F(HighScoresTest, FirstStartWritesTheDefaultList) {
    LoadOrCreateHighScores();
    std::vector<uint8_t> file = ReadFileBytes("scores.hgh");
    ASSERT_EQ(file.size(), 250u);
    EXPECT_FALSE(FileExists("scores.hgh.tmp"));
    // Place 1: length 14, the name, zeros, 1000 little-endian.
    std::vector<uint8_t> first(file.begin(), file.begin() + 25);
    std::vector<uint8_t> expected = {14};
    for (char c : std::string("   Glass Otter"))
        expected.push_back(static_cast<uint8_t>(c));
    expected.resize(21, 0);
    for (uint8_t b : {0xE8, 0x03, 0x00, 0x00})
        expected.push_back(b);
    EXPECT_EQ(first, expected);
    const char* names[10] = {"   Glass Otter",       "     presents",      "      QUIBBO",
                             "------------------",   "    Written by",     " Kettenbrucker F.",
                             "       1994",          "------------------", " Kannst Du mich",
                             "hier rausdr\x84ngen ?"};
    for (uint8_t place = 1; place <= 10; ++place) {
        EXPECT_EQ(Name(place), names[place - 1]);
        EXPECT_EQ(EntryScore(HighScoreTable[place - 1]), 1100 - 100 * place);
    }
    EXPECT_EQ(file[9 * 25], 18);
    EXPECT_EQ(file[9 * 25 + 12], 0x84);
}

TEST_F(HighScoresTest, InsertionPlaces) {
    struct Case {
        int32_t score;
        uint8_t place;
        const char* movedTo8;
    };
    for (Case c : {Case{650, 5, "       1994"}, Case{700, 4, "       1994"},
                   Case{100, 10, "------------------"}, Case{5000, 1, "       1994"}}) {
        std::memset(HighScoreTable, 0, sizeof HighScoreTable);
        headless::Reset();
        std::remove("scores.hgh");
        LoadOrCreateHighScores();
        Insert("Neu", c.score);
        EXPECT_EQ(Name(c.place), "Neu") << c.score;
        EXPECT_EQ(EntryScore(HighScoreTable[c.place - 1]), c.score);
        EXPECT_EQ(Name(8), c.movedTo8) << c.score;
        if (c.place < 10) {
            EXPECT_EQ(EntryScore(HighScoreTable[9]), 200) << "old place 10 is gone";
        }
        for (uint8_t place = 1; place < 10; ++place)
            EXPECT_GE(EntryScore(HighScoreTable[place - 1]), EntryScore(HighScoreTable[place]));
    }
    // The tie goes above: the earlier 700 is now at place 5.
    std::memset(HighScoreTable, 0, sizeof HighScoreTable);
    headless::Reset();
    std::remove("scores.hgh");
    LoadOrCreateHighScores();
    Insert("Tie", 700);
    EXPECT_EQ(Name(4), "Tie");
    EXPECT_EQ(Name(5), "------------------");
    EXPECT_EQ(Name(6), "    Written by");
}

TEST_F(HighScoresTest, NamesKeepTheirFirstTwentyCharacters) {
    LoadOrCreateHighScores();
    Insert("", 2000);
    EXPECT_EQ(HighScoreTable[0].nameLength, 0);
    Insert("abcdefghijklmnopqrstuvwxy", 3000);
    EXPECT_EQ(HighScoreTable[0].nameLength, 20);
    EXPECT_EQ(Name(1), "abcdefghijklmnopqrst");
    HighScoreTable[0].nameLength = 255;
    EXPECT_EQ(EntryNameLength(HighScoreTable[0]), 20);
}

TEST_F(HighScoresTest, FileLengths) {
    LoadOrCreateHighScores();
    std::vector<uint8_t> good = ReadFileBytes("scores.hgh");

    std::vector<uint8_t> longer = good;
    longer.resize(300, 0x55);
    WriteFileBytes("scores.hgh", longer);
    std::memset(HighScoreTable, 0, sizeof HighScoreTable);
    EXPECT_TRUE(LoadHighScores(HighScoreTable, "scores.hgh"));
    SaveHighScores(HighScoreTable, "scores.hgh");
    EXPECT_EQ(ReadFileBytes("scores.hgh"), good);

    std::vector<uint8_t> shorter(good.begin(), good.begin() + 249);
    WriteFileBytes("scores.hgh", shorter);
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunUntilEnd(LoadOrCreateHighScores), 100);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Runtime error 100 at LoadHighScores scores.hgh\n");
    EXPECT_EQ(ReadFileBytes("scores.hgh"), shorter) << "a damaged file is left for the player";
}

TEST_F(HighScoresTest, AFailedSaveKeepsThePreviousFile) {
    LoadOrCreateHighScores();
    std::vector<uint8_t> before = ReadFileBytes("scores.hgh");
    Insert("Lost", 5000);
    struct Case {
        FileOperation operation;
        uint16_t error;
        uint16_t nth;
        uint8_t code;
    };
    for (Case c : {Case{FileOperation::Write, ShortTransfer, 4, 101},
                   Case{FileOperation::Write, 29, 1, 29}, Case{FileOperation::Create, 5, 1, 5},
                   Case{FileOperation::Close, 6, 1, 6}, Case{FileOperation::Rename, 5, 1, 5}}) {
        headless::ResetFiles();
        headless::InjectFault(c.operation, "scores.hgh", c.error, c.nth);
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunUntilEnd([] { SaveHighScores(HighScoreTable, "scores.hgh"); }), c.code);
        char line[64];
        std::snprintf(line, sizeof line, "Runtime error %03u at SaveHighScores scores.hgh\n",
                      c.code);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), line);
        EXPECT_EQ(ReadFileBytes("scores.hgh"), before);
        EXPECT_FALSE(FileExists("scores.hgh.tmp"));
    }
}

TEST_F(HighScoresTest, AListThatCannotBeOpenedIsNeverReplacedByTheDefaults) {
    // A file that exists but fails to open (denied, too many files open) stops the program and
    // stays as it was; only a missing file means a first start.
    WriteFileBytes("scores.hgh", std::vector<uint8_t>(250, 3));
    for (uint16_t error : {5, 4, 29}) {
        headless::Reset();
        headless::InjectFault(FileOperation::Open, "scores.hgh", error, 1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunUntilEnd(LoadOrCreateHighScores), error);
        char line[64];
        std::snprintf(line, sizeof line, "Runtime error %03u at LoadHighScores scores.hgh\n",
                      error);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), line);
        EXPECT_EQ(ReadFileBytes("scores.hgh"), std::vector<uint8_t>(250, 3));
    }
}

TEST_F(HighScoresTest, AnUncreatableFileStopsWithItsErrorNumber) {
    headless::InjectFault(FileOperation::Create, "scores.hgh", 5, 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunUntilEnd(LoadOrCreateHighScores), 5);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Runtime error 005 at SaveHighScores scores.hgh\n");
    EXPECT_FALSE(FileExists("scores.hgh"));
}

} // namespace
