// The exit chain and the file error report.
#include "platform/backend.h"
#include "platform/checked_files.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/system.h"
#include "support.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using RuntimeTest = HeadlessTest;

std::string Order;
platform::ExitStep PreviousOfFirst = nullptr;
platform::ExitStep PreviousOfSecond = nullptr;
void FirstStep() {
    Order += "first ";
    platform::ExitHook = PreviousOfFirst;
}
void SecondStep() {
    Order += "second ";
    platform::ExitHook = PreviousOfSecond;
}

TEST_F(RuntimeTest, HaltRunsEveryExitStepLastRegisteredFirst) {
    Order.clear();
    PreviousOfFirst = platform::ExitHook;
    platform::ExitHook = FirstStep;
    PreviousOfSecond = platform::ExitHook;
    platform::ExitHook = SecondStep;
    EXPECT_EQ(platform::RunProgram([] { platform::Halt(7); }), 7);
    EXPECT_EQ(Order, "second first ");
    EXPECT_EQ(platform::ExitHook, nullptr);
    EXPECT_EQ(platform::RunProgram([] {}), 0);
}

TEST_F(RuntimeTest, FileFailuresReportTheirDosNumbers) {
    struct Case {
        void (*operation)();
        const char* report;
        uint8_t code;
    };
    const Case cases[] = {
        {[] { platform::CheckedOpen("missing.dat", "LoadTiles"); },
         "Runtime error 002 at LoadTiles missing.dat\n", 2},
        {[] { platform::CheckedOpen("nofolder/x.dat", "LoadTiles"); },
         "Runtime error 003 at LoadTiles nofolder/x.dat\n", 3},
        {[] {
             platform::FileHandle h = platform::CheckedOpen("short.dat", "LoadPalette");
             uint8_t buffer[768];
             platform::CheckedRead(h, buffer, 768, "LoadPalette", "short.dat");
         },
         "Runtime error 100 at LoadPalette short.dat\n", 100},
    };
    WriteFileBytes("short.dat", std::vector<uint8_t>(767, 1));
    for (const Case& c : cases) {
        headless::ResetFiles();
        testing::internal::CaptureStderr();
        EXPECT_EQ(platform::RunProgram(c.operation), c.code);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report);
    }
}

// Reads come through a read-ahead; a handle still sees the file as it is after seeks, its own
// writes and another handle's, past the end of the read-ahead too.
TEST_F(RuntimeTest, ReadsSeeAFileAsItIsAfterSeeksAndWrites) {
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

// A bare name not in the folder as given is the file whose name matches it in any case, the
// exact name first, and of several others the first in byte order.
TEST_F(RuntimeTest, BareNamesFindTheirFileInAnyCase) {
    struct Case {
        std::vector<const char*> files; // each holds its own name
        const char* opened;
        const char* found; // nullptr: not found, error 2
    };
    const Case cases[] = {
        {{"KLOTZO.PAL"}, "klotzo.pal", "KLOTZO.PAL"},
        {{"KLOTZO.PAL", "klotzo.pal"}, "klotzo.pal", "klotzo.pal"},
        {{"Klotzo.Pal", "KLOTZO.PAL"}, "klotzo.pal", "KLOTZO.PAL"},
        {{"klotzo.pal"}, "KLOTZO.PAL", "klotzo.pal"},
        {{"klotzo.pal.bak", "xklotzo.pal"}, "klotzo.pal", nullptr},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all("f");
        std::filesystem::create_directory("f");
        std::filesystem::current_path("f");
        for (const char* name : c.files)
            WriteFileBytes(name, std::vector<uint8_t>(name, name + std::strlen(name)));
        platform::FileHandle handle = 0;
        uint16_t error = platform::OpenFileForReading(c.opened, handle);
        if (c.found == nullptr) {
            EXPECT_EQ(error, 2) << c.files[0];
        } else {
            ASSERT_EQ(error, 0) << c.found;
            char read[32] = {};
            uint16_t done = 0;
            EXPECT_EQ(platform::ReadFile(handle, read, sizeof read - 1, done), 0);
            EXPECT_STREQ(read, c.found);
            EXPECT_EQ(platform::CloseFile(handle), 0);
        }
        std::filesystem::current_path("..");
    }
}

TEST_F(RuntimeTest, CtrlBreakIsSeenByKeyWaitingAndEndsTheNextRead) {
    platform::PushBiosKey(0x1E61);
    platform::NoteBreak();
    EXPECT_TRUE(platform::KeyWaiting());
    EXPECT_EQ(platform::RunProgram([] { platform::ReadBiosKey(); }), 255);
    EXPECT_STREQ(headless::TextOutput(), "^C\r\n");
    EXPECT_FALSE(platform::KeyWaiting()) << "the buffer was emptied";
}

// The standard read hands on what an 84-key keyboard types and drops the keystrokes that only
// an enhanced one makes, whichever backend put them into the buffer from the key table.
TEST_F(RuntimeTest, TheBiosReadDropsKeystrokesOnlyAnEnhancedKeyboardMakes) {
    using platform::ModAlt, platform::ModCtrl, platform::ModShift;
    struct Case {
        const char* key;
        uint8_t modifiers;
        std::vector<uint8_t> characters; // empty: dropped
    };
    const Case cases[] = {
        {"Tab", ModCtrl, {}},
        {"Tab", ModAlt, {}},
        {"PageUp", ModAlt, {}},
        {"PageDown", ModAlt, {}},
        {"Up", ModCtrl, {}},
        {"Down", ModCtrl, {}},
        {"Insert", ModCtrl, {}},
        {"Delete", ModCtrl, {}},
        {"F11", 0, {}},
        {"F12", ModShift, {}},
        {"Home", ModAlt, {}},
        {"Left", ModAlt, {}},
        {"KPEnter", ModAlt, {}},
        {"Backspace", ModAlt, {}},
        {"Enter", ModAlt, {}},
        {"Esc", ModAlt, {}},
        {"Comma", ModAlt, {}},
        {"Semicolon", ModAlt, {}},
        {"Slash", ModAlt, {}},
        // What the standard keyboard types too.
        {"Tab", ModShift, {0, 0x0F}},
        {"PageUp", ModCtrl, {0, 0x84}},
        {"Home", ModCtrl, {0, 0x77}},
        {"Left", 0, {0, 0x4B}},
        {"F10", ModAlt, {0, 0x71}},
        {"A", ModAlt, {0, 0x1E}},
        {"Minus", ModAlt, {0, 0x82}},
        {"Space", ModAlt, {' '}},
        {"Backspace", ModCtrl, {0x7F}},
        {"Enter", ModCtrl, {0x0A}},
        {"KPEnter", 0, {13}},
        {"Comma", ModShift, {'<'}},
    };
    for (const Case& c : cases) {
        platform::ResetKeyboard();
        const platform::KeyInfo* key = platform::FindKey(c.key);
        ASSERT_NE(key, nullptr) << c.key;
        ASSERT_TRUE(platform::PushBiosKey(platform::BiosWordFor(*key, c.modifiers)));
        EXPECT_EQ(platform::KeyWaiting(), !c.characters.empty()) << c.key << " " << +c.modifiers;
        platform::PushBiosKey('z');
        std::vector<uint8_t> read;
        for (uint8_t character = 0; character != 'z' && read.size() < 4;)
            read.push_back(character = platform::ReadBiosKey());
        read.pop_back();
        EXPECT_EQ(read, c.characters) << c.key << " with modifiers " << +c.modifiers;
    }
    // Dropped keys free their places: fifteen of them and fifteen typed keys all fit in turn.
    platform::ResetKeyboard();
    for (int i = 0; i < 15; ++i)
        ASSERT_TRUE(platform::PushBiosKey(platform::BiosWordFor(*platform::FindKey("F12"), 0)));
    EXPECT_FALSE(platform::KeyWaiting());
    for (int i = 0; i < 15; ++i)
        EXPECT_TRUE(platform::PushBiosKey('a')) << i;
}

TEST_F(RuntimeTest, HostErrorsMapToDosNumbers) {
    struct Case {
        int host;
        uint16_t dos;
    };
    for (Case c : {Case{ENOENT, 2}, Case{ENOTDIR, 3}, Case{EMFILE, 4}, Case{EACCES, 5},
                   Case{EROFS, 5}, Case{EBADF, 6}, Case{ENOSPC, 101}})
        EXPECT_EQ(platform::posix::DosErrorFor(c.host), c.dos) << c.host;
}

} // namespace
