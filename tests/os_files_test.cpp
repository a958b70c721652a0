// The file service's portable part on every system it is built for (POSIX and Windows): the
// report of a failing list names its whole path, and a save keeps the line another copy saved.
#include "platform/headless/headless.h"
#include "platform/os/os_folders.h"
#include "runner_support.h"
#include "scores/highscores.h"
#include "support.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using platform::os::Folders;

class ListSaveTest : public HeadlessTest {
  protected:
    void TearDown() override {
        platform::os::UseFolders(Folders{});
        HeadlessTest::TearDown();
    }
    static void Insert(const char* name, int32_t score) {
        InsertHighScore(HighScoreTable, reinterpret_cast<const uint8_t*>(name),
                        static_cast<uint8_t>(std::strlen(name)), score);
    }
};

// A list named by its whole path (as --scores names it) that fails is reported by that path,
// with the cause where the file service found one; what was there stays as it was.
TEST_F(ListSaveTest, AFailingListNamedByItsWholePathIsReportedWithIt) {
    const std::string lists = platform::os::PathInFolder(folder, "lists");
    const std::string path = platform::os::PathInFolder(lists, "scores.hgh");
    struct Case {
        const char* what;
        void (*make)(const std::string& path);
        const char* report; // the line's start; the path and the rest follow
        const char* rest;
    };
    const Case cases[] = {
        {"a damaged list",
         [](const std::string& at) { WriteFileBytes(at, std::vector<uint8_t>(100, 1)); },
         "Runtime error 100 at LoadHighScores ", "\n"},
        {"a folder in the list's place",
         [](const std::string& at) { std::filesystem::create_directory(at); },
         "Runtime error 005 at LoadHighScores ", ": not a regular file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::headless::Reset(); // the last case's files closed
        std::filesystem::remove_all(lists);
        std::filesystem::create_directory(lists);
        c.make(path);
        platform::os::UseFolders(Folders{"", path});
        testing::internal::CaptureStderr();
        int code = RunUntilEnd(LoadOrCreateHighScores);
        std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(errors, c.report + path + c.rest);
        EXPECT_NE(code, -1);
        EXPECT_EQ(FolderNames(lists), std::vector<std::string>{"scores.hgh"});
    }
}

// Another copy saved its line between this copy's start and its save: both lines are kept, each
// where the game would have put it; with no other copy the save writes exactly the game's table.
TEST_F(ListSaveTest, AnotherCopysLineIsKeptWhenThisCopySaves) {
    struct Case {
        int32_t theirs, ours;
        const char* order[3]; // places 1 to 3 afterwards
    };
    const Case cases[] = {
        {340, 340, {"Beta", "Alpha", ""}}, // a tie: the later save's line goes above
        {500, 340, {"Alpha", "Beta", ""}},
        {340, 500, {"Beta", "Alpha", ""}},
    };
    for (const Case& c : cases) {
        std::remove("scores.hgh");
        WriteFileBytes("scores.hgh", ListOf(100));
        platform::headless::Reset();
        std::memset(HighScoreTable, 0, sizeof HighScoreTable);
        ASSERT_TRUE(LoadHighScores(HighScoreTable, HighScoreFileName));
        // The other copy: the same list with Alpha entered, saved as the game saves it.
        std::vector<uint8_t> theirs = ListOf(100);
        theirs.erase(theirs.end() - 25, theirs.end());
        std::vector<uint8_t> line(25, 0);
        line[0] = 5;
        std::memcpy(&line[1], "Alpha", 5);
        for (int i = 0; i < 4; ++i)
            line[21 + i] = static_cast<uint8_t>(static_cast<uint32_t>(c.theirs) >> (8 * i));
        theirs.insert(theirs.begin(), line.begin(), line.end());
        WriteFileBytes("scores.hgh", theirs);
        Insert("Beta", c.ours);
        SaveHighScores(HighScoreTable, HighScoreFileName);
        std::vector<uint8_t> saved = ReadFileBytes("scores.hgh");
        ASSERT_EQ(saved.size(), 250u);
        EXPECT_EQ(NameAt(saved, 1), c.order[0]) << c.theirs << " " << c.ours;
        EXPECT_EQ(NameAt(saved, 2), c.order[1]) << c.theirs << " " << c.ours;
        EXPECT_EQ(NameAt(saved, 3), c.order[2]) << c.theirs << " " << c.ours;
        // The next save of this copy knows what it wrote: nothing is entered twice.
        std::memcpy(HighScoreTable, saved.data(), 250);
        SaveHighScores(HighScoreTable, HighScoreFileName);
        EXPECT_EQ(ReadFileBytes("scores.hgh"), saved);
        EXPECT_EQ(FolderNames(), std::vector<std::string>{"scores.hgh"});
    }
}

} // namespace
