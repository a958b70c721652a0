// The best-scores list: the default file byte for byte, insertion, damaged and failing files.
#include "default_scores.h"
#include "platform/headless/file_faults.h"
#include "platform/headless/headless.h"
#include "platform/pc/files.h"
#include "scores/highscores.h"
#include "support.h"

#include <cstring>
#include <string>

namespace {

using platform::headless::FileOperation;
using platform::headless::ShortTransfer;

// Checks the best-scores list both in memory and on disk. LoadOrCreateHighScores fills the global
// HighScoreTable from scores.hgh, or writes the default list when that file is missing;
// InsertHighScore then changes the table, and SaveHighScores puts it on disk. Faults injected into
// file operations drive the failure paths, where RunUntilEnd catches the end of the program and
// gives its exit code. The table is shared global state, so it is cleared before a test whose
// result must come from a load.
class HighScoresTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        std::memset(HighScoreTable, 0, sizeof HighScoreTable);
    }
    // Places count from 1, so place 1 is index 0. The length comes from EntryNameLength rather
    // than the stored byte, which keeps the read inside the name field even when that byte is too
    // large.
    std::string Name(uint8_t place) {
        const HighScoreEntry& e = HighScoreTable[place - 1];
        return std::string(reinterpret_cast<const char*>(e.name), EntryNameLength(e));
    }
    // Changes the table in memory only; a test that wants the entry on disk has to save it. The
    // length is cut to one byte, so names here must stay below 256 characters.
    void Insert(const char* name, int32_t score) {
        InsertHighScore(HighScoreTable, reinterpret_cast<const uint8_t*>(name),
                        static_cast<uint8_t>(std::strlen(name)), score);
    }
};

TEST_F(HighScoresTest, FirstStartWritesTheDefaultList) {
    LoadOrCreateHighScores();
    std::vector<uint8_t> file = ReadFileBytes("scores.hgh");
    // Ten entries of 25 bytes: one length byte, 20 bytes of name and a four-byte score.
    ASSERT_EQ(file.size(), 250u);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"scores.hgh"}) << "nothing left beside";
    // Place 1: length 14, the name, zeros, 1000 little-endian.
    std::vector<uint8_t> first(file.begin(), file.begin() + 25);
    std::vector<uint8_t> expected = {14};
    for (char c : std::string("   Glass Otter"))
        expected.push_back(static_cast<uint8_t>(c));
    // The length byte and the 20 name bytes make 21, so the score starts at offset 21 however
    // short the name is. Here 1 + 14 bytes are filled and six zeros follow.
    expected.resize(21, 0);
    for (uint8_t b : {0xE8, 0x03, 0x00, 0x00})
        expected.push_back(b);
    EXPECT_EQ(first, expected);
    EXPECT_EQ(file, DefaultScoresFile());
    for (uint8_t place = 1; place <= 10; ++place) {
        EXPECT_EQ(Name(place), DefaultScoreNames[place - 1]);
        EXPECT_EQ(EntryScore(HighScoreTable[place - 1]), DefaultScoreOf(place));
    }
    // Place 10 starts at 9 * 25 = 225. Offset 12 within an entry is the twelfth character of its
    // name, as offset 0 holds the length; the value there is above 7Fh and must reach the file as
    // one unchanged byte.
    EXPECT_EQ(file[9 * 25], 18);
    EXPECT_EQ(file[9 * 25 + 12], 0x84);
}

// Covers a score between two others, a tie, the last place and the top. An entry put above place 8
// pushes the old place 7 down into it, which movedTo8 checks; 100 lands at place 10, so there
// place 8 keeps its own default name.
TEST_F(HighScoresTest, InsertionPlaces) {
    struct Case {
        int32_t score;
        uint8_t place;
        const char* movedTo8;
    };
    for (Case c : {Case{650, 5, "       1994"}, Case{700, 4, "       1994"},
                   Case{100, 10, "------------------"}, Case{5000, 1, "       1994"}}) {
        // Each case needs the untouched default list, so the table, the headless platform and the
        // file are put back before the list is created again.
        std::memset(HighScoreTable, 0, sizeof HighScoreTable);
        platform::headless::Reset();
        std::remove("scores.hgh");
        LoadOrCreateHighScores();
        Insert("Neu", c.score);
        EXPECT_EQ(Name(c.place), "Neu") << c.score;
        EXPECT_EQ(EntryScore(HighScoreTable[c.place - 1]), c.score);
        EXPECT_EQ(Name(8), c.movedTo8) << c.score;
        // The old place 9, with 200 points, has moved to place 10. When the new entry itself takes
        // place 10 nothing moves, so the check does not apply.
        if (c.place < 10) {
            EXPECT_EQ(EntryScore(HighScoreTable[9]), 200) << "old place 10 is gone";
        }
        for (uint8_t place = 1; place < 10; ++place)
            EXPECT_GE(EntryScore(HighScoreTable[place - 1]), EntryScore(HighScoreTable[place]));
    }
    // The tie goes above: the earlier 700 is now at place 5.
    std::memset(HighScoreTable, 0, sizeof HighScoreTable);
    platform::headless::Reset();
    std::remove("scores.hgh");
    LoadOrCreateHighScores();
    Insert("Tie", 700);
    EXPECT_EQ(Name(4), "Tie");
    EXPECT_EQ(Name(5), "------------------");
    EXPECT_EQ(Name(6), "    Written by");
}

TEST_F(HighScoresTest, NamesKeepTheirFirstTwentyCharacters) {
    LoadOrCreateHighScores();
    // 2000 beats the default best of 1000, so the empty name takes place 1; the 3000 below then
    // goes above it. An empty name is stored with length 0.
    Insert("", 2000);
    EXPECT_EQ(HighScoreTable[0].nameLength, 0);
    Insert("abcdefghijklmnopqrstuvwxy", 3000);
    EXPECT_EQ(HighScoreTable[0].nameLength, 20);
    EXPECT_EQ(Name(1), "abcdefghijklmnopqrst");
    // A length byte from a damaged file can be anything up to 255. EntryNameLength limits it to
    // the 20 bytes the field has.
    HighScoreTable[0].nameLength = 255;
    EXPECT_EQ(EntryNameLength(HighScoreTable[0]), 20);
}

TEST_F(HighScoresTest, FileLengths) {
    LoadOrCreateHighScores();
    std::vector<uint8_t> good = ReadFileBytes("scores.hgh");

    std::vector<uint8_t> longer = good;
    // Fifty extra bytes after a whole list are accepted and ignored. The table is cleared before
    // loading, so the 250 bytes saved afterwards can only come from the load, and saving drops the
    // tail.
    longer.resize(300, 0x55);
    WriteFileBytes("scores.hgh", longer);
    std::memset(HighScoreTable, 0, sizeof HighScoreTable);
    EXPECT_TRUE(LoadHighScores(HighScoreTable, "scores.hgh"));
    SaveHighScores(HighScoreTable, "scores.hgh");
    EXPECT_EQ(ReadFileBytes("scores.hgh"), good);

    // One byte short is already an error: the load ends the program with code 100 instead of
    // falling back to the default list.
    std::vector<uint8_t> shorter(good.begin(), good.begin() + 249);
    WriteFileBytes("scores.hgh", shorter);
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunUntilEnd(LoadOrCreateHighScores), 100);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Runtime error 100 at LoadHighScores scores.hgh\n");
    EXPECT_EQ(ReadFileBytes("scores.hgh"), shorter) << "a damaged file is left for the player";
}

// A save goes through a fresh file renamed over the list, or, where none can be created, rewrites
// the list in place; any failure stops with the report line and the previous list as it was.
// A file of the player's own named like a temporary file is never touched.
TEST_F(HighScoresTest, AFailedSaveKeepsThePreviousFile) {
    LoadOrCreateHighScores();
    const std::vector<uint8_t> before = ReadFileBytes("scores.hgh");
    const std::vector<uint8_t> mine(7, 'm');
    WriteFileBytes("scores.hgh.tmp", mine);
    Insert("Lost", 5000);
    // The table's bytes in memory are compared directly with the file, so this relies on
    // HighScoreEntry having the file's layout without padding.
    const std::vector<uint8_t> saved(reinterpret_cast<const uint8_t*>(HighScoreTable),
                                     reinterpret_cast<const uint8_t*>(HighScoreTable) + 250);
    // The nth call of the operation fails with the given error, counting from 1. ShortTransfer in
    // place of an error number stands for a write that takes fewer bytes than asked.
    struct Fault {
        FileOperation operation;
        uint16_t error;
        uint16_t nth;
    };
    struct Case {
        const char* what;
        std::vector<Fault> faults;
        uint8_t code; // 0: saved
    };
    const Fault noFreshFile{FileOperation::Create, 5, 1};
    // A short write is reported as 101, while other faults come out under their own number. Faults
    // at the fourth or seventh write strike after earlier writes have gone through, so they show
    // that a half-finished save does not damage the old list either.
    const Case cases[] = {
        {"a full disk", {{FileOperation::Write, ShortTransfer, 4}}, 101},
        {"a write error", {{FileOperation::Write, 29, 1}}, 29},
        {"a close error", {{FileOperation::Close, 6, 1}}, 6},
        {"a rename error", {{FileOperation::Rename, 5, 1}}, 5},
        {"no fresh file: saved in place", {noFreshFile}, 0},
        {"in place, a full disk", {noFreshFile, {FileOperation::Write, ShortTransfer, 4}}, 101},
        {"in place, a write error", {noFreshFile, {FileOperation::Write, 29, 7}}, 29},
        {"in place, a close error", {noFreshFile, {FileOperation::Close, 6, 1}}, 6},
        {"in place, the list cannot be opened either",
         {noFreshFile, {FileOperation::Open, 5, 1}},
         5},
    };
    for (const Case& c : cases) {
        // The case that saves in place leaves the new list on disk, so the old one has to be put
        // back before the next case.
        WriteFileBytes("scores.hgh", before);
        platform::headless::ResetFiles();
        for (const Fault& fault : c.faults)
            platform::headless::InjectFault(fault.operation, "scores.hgh", fault.error, fault.nth);
        testing::internal::CaptureStderr();
        int code = RunUntilEnd([] { SaveHighScores(HighScoreTable, "scores.hgh"); });
        std::string errors = testing::internal::GetCapturedStderr();
        if (c.code == 0) {
            // RunUntilEnd gives -1 when the function returns without ending the program.
            EXPECT_EQ(code, -1) << c.what;
            EXPECT_EQ(errors, "") << c.what;
            EXPECT_EQ(ReadFileBytes("scores.hgh"), saved) << c.what;
        } else {
            char line[64];
            // The number is padded to three digits: error 6 is printed as 006.
            std::snprintf(line, sizeof line, "Runtime error %03u at SaveHighScores scores.hgh\n",
                          c.code);
            EXPECT_EQ(code, c.code) << c.what;
            EXPECT_EQ(errors, line) << c.what;
            EXPECT_EQ(ReadFileBytes("scores.hgh"), before) << c.what;
        }
        // Exactly these two names: a fresh file that was not renamed over the list must be gone
        // after a failure too.
        EXPECT_EQ(FolderNames(), (std::vector<std::string>{"scores.hgh", "scores.hgh.tmp"}))
            << c.what;
        EXPECT_EQ(ReadFileBytes("scores.hgh.tmp"), mine) << c.what;
    }
}

// Two copies of the game saving into one folder at once: each through a file of its own, so the
// list is one of the two, whole.
TEST_F(HighScoresTest, TwoSavesAtOnceLeaveOneWholeList) {
    WriteFileBytes("scores.hgh", std::vector<uint8_t>(250, 1));
    const std::vector<uint8_t> first(250, 'a'), second(250, 'b');
    platform::FileHandle a = 0, b = 0;
    uint16_t done = 0;
    ASSERT_EQ(platform::CreateReplacement("scores.hgh", a), 0);
    ASSERT_EQ(platform::CreateReplacement("scores.hgh", b), 0);
    // The first save stops after 100 of its 250 bytes while the second writes and commits a whole
    // list. With a shared temporary file the two would mix; here the list is all b, then all a
    // once the first save finishes.
    ASSERT_EQ(platform::WriteFile(a, first.data(), 100, done), 0);
    ASSERT_EQ(platform::WriteFile(b, second.data(), 250, done), 0);
    ASSERT_EQ(platform::CommitReplacement(b), 0);
    EXPECT_EQ(ReadFileBytes("scores.hgh"), second);
    ASSERT_EQ(platform::WriteFile(a, first.data() + 100, 150, done), 0);
    ASSERT_EQ(platform::CommitReplacement(a), 0);
    EXPECT_EQ(ReadFileBytes("scores.hgh"), first);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"scores.hgh"});
}

TEST_F(HighScoresTest, AListThatCannotBeOpenedIsNeverReplacedByTheDefaults) {
    // A file that exists but fails to open (denied, too many files open) stops the program and
    // stays as it was; only a missing file means a first start.
    WriteFileBytes("scores.hgh", std::vector<uint8_t>(250, 3));
    for (uint16_t error : {5, 4, 29}) {
        platform::headless::Reset();
        // The first open is the load's own, so the failure comes before a byte of the list is
        // read.
        platform::headless::InjectFault(FileOperation::Open, "scores.hgh", error, 1);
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
    // Neither a fresh file nor the list itself: the trial open at the start is the first open.
    platform::headless::InjectFault(FileOperation::Create, "scores.hgh", 5, 1);
    platform::headless::InjectFault(FileOperation::Open, "scores.hgh", 5, 2);
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunUntilEnd(LoadOrCreateHighScores), 5);
    // The report names SaveHighScores, not LoadHighScores: the missing file was taken as a first
    // start, and only writing the defaults failed.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Runtime error 005 at SaveHighScores scores.hgh\n");
    EXPECT_FALSE(FileExists("scores.hgh"));
}

} // namespace
