// The Windows services on their own: which folders a start on Windows chooses, Windows' error
// numbers as the DOS numbers, and the list saved under a path with letters beyond ASCII.
#include "../runner_support.h"
#include "../support.h"
#include "platform/os/os_files.h"
#include "platform/os/os_folders.h"
#include "platform/pc/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <windows.h>

namespace {

using platform::os::ChooseFolders;
using platform::os::FolderFacts;
using platform::os::Folders;

class WindowsServicesTest : public HeadlessTest {
  protected:
    void TearDown() override {
        platform::os::UseFolders(Folders{});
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
        facts.playerFolder = "C:\\Users\\J\xC3\xBCrgen\\AppData\\Roaming\\QUIBBO";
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
        EXPECT_EQ(platform::os::DosErrorFor(static_cast<int>(c.windows)), c.dos) << c.windows;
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
    ASSERT_TRUE(platform::os::MakeScoresFolder(folders));
    platform::os::UseFolders(folders);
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

// A game that ends at once with Esc and scores 0, the name, Enter and Quit.
std::string NameThenQuit(const char* name) {
    return std::string("500 tap P\n600 press Esc\n700 release Esc\n1000 type ") + name +
           "\n1100 tap Enter\n1500 tap Q\n";
}

// Waits until so many saves' fresh files stand in the folder: their runners are in their saves.
bool FreshFilesAppear(size_t count) {
    for (int tries = 0; tries < 2000; ++tries) {
        std::vector<std::string> names = FolderNames();
        if (static_cast<size_t>(std::count_if(names.begin(), names.end(), [](const std::string& n) {
                return n.find(".tmp") != std::string::npos;
            })) >= count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Two copies of the runner started from one folder, each of which read the list before either
// saved: the test holds the lock that every copy's save takes (on the lock file beside the
// list) until both are in their saves, and still both lines are kept, and nothing else.
TEST_F(WindowsServicesTest, TwoCopiesSavingIntoOneFolderKeepBothLines) {
    CopyDataFiles();
    WriteScoresOf(0); // a game of 0 points ties place 10, and so goes to the top
    const std::vector<uint8_t> before = ReadFileBytes("scores.hgh");
    for (const char* name : {"Alpha", "Beta"}) {
        std::string keys = NameThenQuit(name);
        WriteFileBytes(std::string(name) + ".txt", std::vector<uint8_t>(keys.begin(), keys.end()));
    }
    HANDLE lock = CreateFileW(L"scores.hgh.lock", GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    OVERLAPPED whole{};
    ASSERT_TRUE(LockFileEx(lock, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole));
    RunResult alpha, beta;
    std::thread first([&] { alpha = RunRunner({"--keys", "Alpha.txt"}); });
    bool firstWaits = FreshFilesAppear(1);
    std::thread second([&] { beta = RunRunner({"--keys", "Beta.txt"}); });
    bool bothWait = firstWaits && FreshFilesAppear(2);
    UnlockFileEx(lock, 0, 1, 0, &whole);
    CloseHandle(lock);
    first.join();
    second.join();
    ASSERT_TRUE(bothWait) << "both copies were to wait in their saves";
    EXPECT_EQ(alpha.code, 0) << alpha.errors;
    EXPECT_EQ(beta.code, 0) << beta.errors;
    std::vector<uint8_t> list = ReadFileBytes("scores.hgh");
    ASSERT_EQ(list.size(), 250u);
    // Both scored 0: whichever saved later is on top, the other below it.
    std::vector<std::string> top = {NameAt(list, 1), NameAt(list, 2)};
    std::sort(top.begin(), top.end());
    EXPECT_EQ(top, (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_TRUE(std::equal(list.begin() + 50, list.end(), before.begin()))
        << "the old list below them";
    std::vector<std::string> left = FolderNames();
    EXPECT_TRUE(std::none_of(left.begin(), left.end(), [](const std::string& n) {
        return n.find(".tmp") != std::string::npos || n.find(".lock") != std::string::npos;
    })) << "no fresh file nor lock file is left";
}

} // namespace
