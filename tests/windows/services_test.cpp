// The Windows services on their own: which folders a start on Windows chooses, Windows' error
// numbers as the DOS numbers, and the list saved under a path with letters beyond ASCII.
#include "../support.h"
#include "platform/pc/files.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/posix_folders.h"
#include "platform/windows/windows_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <windows.h>

namespace {

using platform::posix::ChooseFolders;
using platform::posix::FolderFacts;
using platform::posix::Folders;

class WindowsServicesTest : public HeadlessTest {
  protected:
    void TearDown() override {
        platform::posix::UseFolders(Folders{});
        HeadlessTest::TearDown();
    }
};

TEST_F(WindowsServicesTest, TheStartOrTheProgramFolderWithTheDataIsTheGamesOwn) {
    struct Case {
        const char* what;
        bool startHasData;
        bool programHasData;
        const char* dataOption;
        const char* scoresOption;
        Folders expected;
    };
    const Case cases[] = {
        {"unzipped, started there", true, true, "", "", {"", ""}},
        {"unzipped, started elsewhere",
         false,
         true,
         "",
         "",
         {"D:\\Spiele\\QUIBBO", "D:\\Spiele\\QUIBBO\\scores.hgh"}},
        {"installed",
         false,
         false,
         "",
         "",
         {"D:\\Spiele\\QUIBBO\\data",
          "C:\\Users\\J\xC3\xBCrgen\\AppData\\Roaming\\QUIBBO\\scores.hgh"}},
        {"installed, both named",
         false,
         false,
         "E:\\data",
         "E:\\list.hgh",
         {"E:\\data", "E:\\list.hgh"}},
        {"unzipped, a list named", true, false, "", "E:\\list.hgh", {"", "E:\\list.hgh"}},
    };
    for (const Case& c : cases) {
        FolderFacts facts;
        facts.startFolderHasData = c.startHasData;
        facts.programFolderHasData = c.programHasData;
        facts.programFolder = "D:\\Spiele\\QUIBBO";
        facts.installedData = "D:\\Spiele\\QUIBBO\\data";
        facts.appData = "C:\\Users\\J\xC3\xBCrgen\\AppData\\Roaming";
        facts.dataOption = c.dataOption;
        facts.scoresOption = c.scoresOption;
        Folders folders = ChooseFolders(facts);
        EXPECT_EQ(folders.data, c.expected.data) << c.what;
        EXPECT_EQ(folders.scoresFile, c.expected.scoresFile) << c.what;
    }
}

TEST_F(WindowsServicesTest, WindowsErrorsAreTheDosNumbers) {
    struct Case {
        DWORD windows;
        uint16_t dos;
    };
    const Case cases[] = {
        {ERROR_FILE_NOT_FOUND, 2},      {ERROR_PATH_NOT_FOUND, 3},     {ERROR_INVALID_NAME, 3},
        {ERROR_TOO_MANY_OPEN_FILES, 4}, {ERROR_ACCESS_DENIED, 5},      {ERROR_SHARING_VIOLATION, 5},
        {ERROR_WRITE_PROTECT, 5},       {ERROR_INVALID_HANDLE, 6},     {ERROR_NOT_ENOUGH_MEMORY, 8},
        {ERROR_DISK_FULL, 101},         {ERROR_HANDLE_DISK_FULL, 101}, {ERROR_GEN_FAILURE, 29}};
    for (const Case& c : cases)
        EXPECT_EQ(platform::windows::DosErrorForWin32(c.windows), c.dos) << c.windows;
    // Through the service itself: a missing file, and a missing folder.
    platform::FileHandle handle = 0;
    EXPECT_EQ(platform::OpenFileForReading("klotzo.pal", handle), 2);
    EXPECT_EQ(platform::OpenFileForReading("nowhere\\klotzo.pal", handle), 3);
}

// A player called Jürgen keeps the list in a folder "Spiele": made, saved through a fresh
// file and read back under the same name as the system spells it.
TEST_F(WindowsServicesTest, TheListIsSavedUnderAPathBeyondAscii) {
    const std::string folder = "Spiele\\J\xC3\xBCrgen";
    Folders folders;
    folders.scoresFile = folder + "\\scores.hgh";
    ASSERT_TRUE(platform::posix::MakeScoresFolder(folders));
    platform::posix::UseFolders(folders);
    const char bytes[] = "a list of the player's";
    for (int save = 0; save < 2; ++save) {
        platform::FileHandle handle = 0;
        ASSERT_EQ(platform::CreateReplacement("scores.hgh", handle), 0);
        uint16_t done = 0;
        ASSERT_EQ(platform::WriteFile(handle, bytes, sizeof bytes, done), 0);
        ASSERT_EQ(done, sizeof bytes);
        ASSERT_EQ(platform::CommitReplacement(handle), 0);
    }
    const std::filesystem::path saved =
        std::filesystem::path(L"Spiele\\J\u00FCrgen") / L"scores.hgh";
    EXPECT_EQ(std::filesystem::file_size(saved), sizeof bytes);
    // Nothing beside it: the fresh files became the list.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(saved.parent_path()), {}), 1);
    platform::FileHandle handle = 0;
    ASSERT_EQ(platform::OpenFileForReading("scores.hgh", handle), 0);
    char back[sizeof bytes] = {};
    uint16_t done = 0;
    ASSERT_EQ(platform::ReadFile(handle, back, sizeof back, done), 0);
    EXPECT_EQ(std::string(back), bytes);
    EXPECT_EQ(platform::CloseFile(handle), 0);
}

} // namespace
