// The checked file operations: a failure ends the program with its DOS number and the report
// line of the operation and the file.
#include "platform/backend.h"
#include "platform/pc/checked_files.h"
#include "platform/pc/system.h"
#include "support.h"

#include <vector>

namespace {

using CheckedFilesTest = HeadlessTest;

TEST_F(CheckedFilesTest, FileFailuresReportTheirDosNumbers) {
    struct Case {
        void (*operation)();
        const char* report;
        uint8_t code;
    };
    // The lambdas capture nothing, which lets them convert to plain function pointers; each
    // therefore spells out its own file and operation names.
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
    // One byte less than the 768 asked for, so the open succeeds and the read fails. It must exist
    // before the loop, where the operations first run.
    WriteFileBytes("short.dat", std::vector<uint8_t>(767, 1));
    for (const Case& c : cases) {
        platform::headless::ResetFiles();
        // Capturing starts before the run because the report is written during it, and the
        // comparison is exact, so any further output fails too.
        testing::internal::CaptureStderr();
        EXPECT_EQ(platform::RunProgram(c.operation), c.code);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report);
    }
}

} // namespace
