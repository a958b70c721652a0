// The exit chain and the file error report.
#include "platform/backend.h"
#include "platform/checked_files.h"
#include "platform/keyboard.h"
#include "platform/system.h"
#include "support.h"

#include <string>

namespace {

using RuntimeTest = HeadlessTest;

std::string Order;
platform::ExitStep PreviousOfFirst = nullptr;
platform::ExitStep PreviousOfSecond = nullptr;
void FirstStep() { Order += "first "; platform::ExitHook = PreviousOfFirst; }
void SecondStep() { Order += "second "; platform::ExitHook = PreviousOfSecond; }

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
    struct Case { void (*operation)(); const char* report; uint8_t code; };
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
        platform::posix::ResetFiles();
        testing::internal::CaptureStderr();
        EXPECT_EQ(platform::RunProgram(c.operation), c.code);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report);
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

TEST_F(RuntimeTest, HostErrorsMapToDosNumbers) {
    struct Case { int host; uint16_t dos; };
    for (Case c : {Case{ENOENT, 2}, Case{ENOTDIR, 3}, Case{EMFILE, 4}, Case{EACCES, 5},
                   Case{EROFS, 5}, Case{EBADF, 6}, Case{ENOSPC, 101}})
        EXPECT_EQ(platform::posix::DosErrorFor(c.host), c.dos) << c.host;
}

} // namespace
