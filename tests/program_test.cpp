// The program in this process: the order of its start-up and which ways out give the display
// back to text mode.
#include "game/program.h"
#include "platform/pc/video.h"
#include "runner_support.h"
#include "support.h"
#include "timing_input/last_key.h"

#include <string>

namespace {

class ProgramTest : public HeadlessTest {
  protected:
    // The base set-up has to come first, as it would for any fixture built on HeadlessTest; the
    // program then finds its data files in place.
    void SetUp() override {
        HeadlessTest::SetUp();
        CopyDataFiles();
    }
};

TEST_F(ProgramTest, StartUpReadsItsFilesInOrderAndTheTitleLoopEndsOnQ) {
    platform::headless::ScheduleCharacter(1000, 'q');
    EXPECT_EQ(platform::RunProgram(QuibboProgram), 0);
    std::vector<std::string> files;
    for (int i = 0; i < platform::headless::TracedCount(); ++i) {
        std::string name = platform::headless::TracedAt(i).name;
        // Repeated entries in a row count once, but a return to an earlier file would show: a, a,
        // b, a becomes a, b, a and fails the comparison.
        if (files.empty() || files.back() != name) files.push_back(name);
    }
    EXPECT_EQ(files, (std::vector<std::string>{"scores.hgh", "klotzo.pal", "lev.dat", "yellow.fnx",
                                               "klotzo.vpc"}));
    // The scheduled key was a lower-case q, so this also checks that the key is kept in upper
    // case.
    EXPECT_EQ(LastKey, 'Q');
    EXPECT_EQ(platform::ExitHook, nullptr);
}

TEST_F(ProgramTest, OnlyTheNormalEndLeavesTheGraphicsMode) {
    struct Case {
        const char* what;
        void (*prepare)();
        int code;
        // 0 means the run ended before graphics mode, 1 that it entered and stayed there, 2 that
        // it also went back to text.
        uint32_t modeChanges;
    };
    const Case cases[] = {
        {"Quit", [] { platform::headless::ScheduleCharacter(1000, 'Q'); }, 0, 2},
        {"no memory", [] { platform::headless::SetFreeMemory(64049); }, 1, 0},
        {"scores.hgh cannot be created, not even in place",
         [] {
             platform::headless::InjectFault(platform::headless::FileOperation::Create,
                                             "scores.hgh", 5, 1);
             platform::headless::InjectFault(platform::headless::FileOperation::Open, "scores.hgh",
                                             5, 2);
         },
         5, 0},
        {"no tiles", [] { std::remove("lev.dat"); }, 2, 1},
        {"Ctrl-Break", [] { platform::headless::ScheduleBreak(1000); }, 255, 1},
    };
    for (const Case& c : cases) {
        // Faults, the memory limit and the mode count must not carry over, so this precedes
        // prepare.
        platform::headless::Reset();
        std::remove("scores.hgh");
        // Copied for each case, because "no tiles" deletes lev.dat and the Ctrl-Break case after
        // it needs the file again.
        CopyDataFiles();
        c.prepare();
        // Captured only to keep error messages out of the test's output; the text is dropped
        // unchecked.
        testing::internal::CaptureStderr();
        EXPECT_EQ(platform::RunProgram(QuibboProgram), c.code) << c.what;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(platform::headless::VideoModeChanges(), c.modeChanges) << c.what;
        EXPECT_EQ(platform::GetVideoMode(),
                  c.modeChanges == 1 ? platform::GraphicsMode320x200 : platform::TextMode)
            << c.what;
    }
}

} // namespace
