// Every file operation of a whole run made to fail in turn: start-up with and without
// "scores.hgh", a game, name entry and the save, through a fresh file and in place. Each run
// must end with that operation's error number and its report line, in the display mode of the
// moment, and leave "scores.hgh" whole and nothing else behind.
#include "game/program.h"
#include "platform/headless/script.h"
#include "platform/pc/video.h"
#include "runner_support.h"
#include "support.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace {

using platform::headless::FileOperation;
using platform::headless::ShortTransfer;

// P, a game of bars stacked in the middle with Down held (18 locks, 180 points, enough for the
// default list's place 10), a name, Enter and Q.
const char WholeRun[] = "1000 type p\n"
                        "1500 press Down\n"
                        "120000 release Down\n"
                        "121000 type Walk\n"
                        "122000 tap Enter\n"
                        "123000 type q\n";

struct Outcome {
    int code;
    std::string errors;
    uint8_t mode;
    std::vector<uint8_t> scores;
    bool scoresExists;
};

// Both saves of a run (the default list at a first start, the new line) find no fresh file to
// write and rewrite the list in place, as in a folder the player may not write.
bool NoFreshFile = false;

Outcome RunWhole(bool withScores, const std::vector<uint8_t>& previous, FileOperation operation,
                 const char* file, uint16_t error, uint16_t nth, bool inject) {
    platform::headless::Reset();
    std::remove("scores.hgh");
    if (withScores) WriteFileBytes("scores.hgh", previous);
    if (NoFreshFile)
        for (uint16_t save : {1, 2})
            platform::headless::InjectFault(FileOperation::Create, "scores.hgh", 5, save);
    platform::headless::ScriptError scriptError{};
    EXPECT_TRUE(platform::headless::ScheduleKeyScript(WholeRun, sizeof WholeRun - 1, scriptError));
    std::vector<uint8_t> bars(40, 5);
    platform::headless::SetPieceKinds(bars.data(), static_cast<uint16_t>(bars.size()));
    if (inject) platform::headless::InjectFault(operation, file, error, nth);
    testing::internal::CaptureStderr();
    int code = platform::RunProgram(QuibboProgram);
    Outcome outcome{code, testing::internal::GetCapturedStderr(), platform::GetVideoMode(),
                    ReadFileBytes("scores.hgh"), FileExists("scores.hgh")};
    return outcome;
}

class FailureWalkTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        CopyDataFiles();
    }
};

TEST_F(FailureWalkTest, EveryFileOperationOfAWholeRunFailsCleanly) {
    // A previous list whose place 10 the game's 180 points beat.
    std::vector<uint8_t> previous(250, 0);
    for (int place = 0; place < 10; ++place) {
        previous[place * 25] = 3;
        std::memcpy(&previous[place * 25 + 1], "Old", 3);
        previous[place * 25 + 21] = static_cast<uint8_t>(150 - place * 10);
    }
    std::vector<std::string> dataFiles(std::begin(DataFiles), std::end(DataFiles));
    std::sort(dataFiles.begin(), dataFiles.end());
    int injected = 0;
    for (bool inPlace : {false, true})
        for (bool withScores : {false, true}) {
            NoFreshFile = inPlace;
            const std::string how =
                std::string(withScores ? " with scores.hgh" : " without scores.hgh") +
                (inPlace ? ", saved in place" : "");
            Outcome clean = RunWhole(withScores, previous, FileOperation::Open, "", 0, 0, false);
            ASSERT_EQ(clean.code, 0) << clean.errors;
            const std::vector<uint8_t> after = clean.scores;
            ASSERT_EQ(after.size(), 250u);
            ASSERT_NE(
                std::search(after.begin(), after.end(), std::begin("Walk"), std::end("Walk") - 1),
                after.end())
                << "the run enters its name";

            // Every operation the run performed; of long runs of reads the first two, one in the
            // middle and the last.
            struct Step {
                FileOperation operation;
                std::string file;
                uint16_t nth;
                bool textMode;
            };
            std::vector<Step> steps;
            std::map<std::pair<int, std::string>, uint16_t> last;
            for (int i = 0; i < platform::headless::TracedCount(); ++i) {
                const auto& op = platform::headless::TracedAt(i);
                last[{static_cast<int>(op.operation), op.name}] = op.nth;
            }
            // Start-up reads the list in text mode; the palette is the first file after it.
            bool textMode = true;
            for (int i = 0; i < platform::headless::TracedCount(); ++i) {
                const auto& op = platform::headless::TracedAt(i);
                if (std::strcmp(op.name, "klotzo.pal") == 0) textMode = false;
                uint16_t count = last[{static_cast<int>(op.operation), op.name}];
                bool keep = count <= 12 || op.nth <= 2 || op.nth == count / 2 || op.nth == count;
                if (keep) steps.push_back({op.operation, op.name, op.nth, textMode});
            }
            ASSERT_LT(platform::headless::TracedCount(), platform::headless::TraceCapacity);

            for (const Step& step : steps) {
                const bool transfer =
                    step.operation == FileOperation::Read || step.operation == FileOperation::Write;
                const uint16_t error = transfer ? ShortTransfer : 5;
                const int expected = step.operation == FileOperation::Read    ? 100
                                     : step.operation == FileOperation::Write ? 101
                                                                              : 5;
                std::string what = std::string(platform::headless::OperationName(step.operation)) +
                                   ":" + step.file + " #" + std::to_string(step.nth) + how;
                Outcome outcome = RunWhole(withScores, previous, step.operation, step.file.c_str(),
                                           error, step.nth, true);
                ++injected;
                // The list itself, in place of a fresh file that cannot be created.
                if (step.operation == FileOperation::Create) {
                    EXPECT_EQ(outcome.code, 0) << what << ": " << outcome.errors;
                    EXPECT_EQ(outcome.scores, after) << what;
                    continue;
                }
                EXPECT_EQ(outcome.code, expected) << what;
                EXPECT_EQ(outcome.errors.rfind("Runtime error ", 0), 0u)
                    << what << ": " << outcome.errors;
                EXPECT_NE(outcome.errors.find(step.file), std::string::npos) << what;
                EXPECT_EQ(outcome.mode,
                          step.textMode ? platform::TextMode : platform::GraphicsMode320x200)
                    << what;
                // The list afterwards: the one before the run, or the run's own, whole.
                if (withScores) {
                    EXPECT_TRUE(outcome.scores == previous || outcome.scores == after) << what;
                } else {
                    EXPECT_TRUE(!outcome.scoresExists || outcome.scores.size() == 250u) << what;
                }
                std::vector<std::string> left = dataFiles;
                if (outcome.scoresExists) left.push_back("scores.hgh");
                std::sort(left.begin(), left.end());
                EXPECT_EQ(FolderNames(), left) << what << ": nothing else is left behind";
            }
        }
    NoFreshFile = false;
    EXPECT_GT(injected, 100);
    std::printf("failures injected: %d\n", injected);
}

} // namespace
