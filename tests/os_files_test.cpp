// The file service's portable part on every system it is built for (POSIX and Windows): reads
// through the read-ahead, the report of a failing list names its whole path, and a save keeps
// the line another copy saved.
#include "platform/headless/headless.h"
#include "platform/os/os_folders.h"
#include "platform/pc/files.h"
#include "runner_support.h"
#include "scores/highscores.h"
#include "support.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using platform::os::Folders;

class OsFilesTest : public HeadlessTest {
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

// Reads come through a read-ahead; a handle still sees the file as it is after seeks, its own
// writes and another handle's, past the end of the read-ahead too.
TEST_F(OsFilesTest, ReadsSeeAFileAsItIsAfterSeeksAndWrites) {
    std::vector<uint8_t> file(70000);
    for (size_t i = 0; i < file.size(); ++i)
        file[i] = static_cast<uint8_t>(i * 13 + i / 256);
    WriteFileBytes("big.dat", file);
    platform::FileHandle first = 0, second = 0;
    ASSERT_EQ(platform::OpenFile("big.dat", first), 0);
    ASSERT_EQ(platform::OpenFile("big.dat", second), 0);
    uint8_t buffer[4000];
    uint16_t done = 0;
    auto expectRead = [&](platform::FileHandle handle, uint16_t count, size_t at) {
        ASSERT_EQ(platform::ReadFile(handle, buffer, count, done), 0);
        ASSERT_EQ(done, std::min<size_t>(count, file.size() - at)) << at;
        for (uint16_t i = 0; i < done; ++i)
            ASSERT_EQ(buffer[i], file[at + i]) << at + i;
    };
    expectRead(first, 320, 0);
    expectRead(second, 100, 0);
    // The first handle writes where it has read to, and the second reads that.
    uint8_t mark[3] = {0xAA, 0xBB, 0xCC};
    ASSERT_EQ(platform::WriteFile(first, mark, 3, done), 0);
    std::copy(mark, mark + 3, file.begin() + 320);
    expectRead(second, 300, 100);
    expectRead(first, 4000, 323);
    ASSERT_EQ(platform::SeekFile(first, 65000), 0);
    expectRead(first, 4000, 65000); // across the end of one read-ahead
    expectRead(first, 4000, 69000); // up to the end of the file: fewer bytes
    ASSERT_EQ(platform::SeekFile(first, 319), 0);
    expectRead(first, 5, 319);
    EXPECT_EQ(platform::CloseFile(first), 0);
    EXPECT_EQ(platform::CloseFile(second), 0);
    EXPECT_EQ(ReadFileBytes("big.dat"), file);
}

// A list named by its whole path (as --scores names it) that fails is reported by that path,
// with the cause where the file service found one; what was there stays as it was.
TEST_F(OsFilesTest, AFailingListNamedByItsWholePathIsReportedWithIt) {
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
TEST_F(OsFilesTest, AnotherCopysLineIsKeptWhenThisCopySaves) {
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
