// The golden runs of tests/golden/ played back: every frame's state digest, the exit code and
// the best scores must be what they were when the runs were recorded. Where a frame differs,
// the failure names the first one and the parts of the state that differ there, and prints
// the state the playback has then.
#include "golden/golden.h"
#include "platform/host/recording_files.h"
#include "runner_support.h"
#include "support.h"

#include <cstdio>

namespace {

std::string ReadText(const std::string& path) {
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

class GoldenTest : public HeadlessTest, public testing::WithParamInterface<const char*> {};

TEST_P(GoldenTest, PlaysBackFrameForFrame) {
    std::string base = std::string(QUIBBO_SOURCE_DIR "/tests/golden/") + GetParam();
    std::string text = ReadText(base + ".replay");
    FrameDigests expected;
    ASSERT_TRUE(ParseDigests(ReadText(base + ".frames"), expected)) << base << ".frames";
    platform::Recording recording;
    uint32_t line = 0;
    std::string reason;
    ASSERT_TRUE(platform::ParseRecording(text.data(), text.size(), recording, line, reason))
        << base << ".replay:" << line << ": " << reason;
    WriteGoldenData();
    ASSERT_TRUE(platform::CheckRecordingFolder(recording, reason))
        << reason << "; after a deliberate change of the golden data, `make golden` records the "
        << "golden runs afresh";

    std::vector<FrameState> expectedStates;
    ASSERT_TRUE(ParseStates(ReadText(base + ".states"), expectedStates)) << base << ".states";

    platform::ReplayOutcome outcome;
    FrameDigests shown = ReplayGolden(recording, outcome);
    const char* again = "; after a deliberate change of the game, `make golden` records afresh";
    std::string parts;
    if (uint64_t frame = FirstDifferentFrame(shown.states, expectedStates, parts)) {
        std::string printed;
        WriteGoldenData();
        std::remove("scores.hgh");
        ReplayGolden(recording, outcome, frame, &printed);
        ADD_FAILURE() << "frame " << frame << " first differs: " << parts
                      << "; the playback's state after it:\n"
                      << printed << again;
        return;
    }
    EXPECT_EQ(outcome, platform::ReplayOutcome::Complete) << again;
    EXPECT_EQ(shown.exitCode, expected.exitCode) << again;
    EXPECT_EQ(shown.scores, expected.scores) << "scores.hgh" << again;
    // The chain of whole-state digests catches what the dump's parts leave out.
    for (size_t i = 0; i < expected.checkpoints.size(); ++i) {
        if (i >= shown.checkpoints.size() || shown.checkpoints[i] != expected.checkpoints[i]) {
            ADD_FAILURE() << "the state first differs between frame " << i * 1000 << " and "
                          << (i + 1) * 1000 << again;
            return;
        }
    }
    EXPECT_EQ(shown.frames, expected.frames) << again;
    EXPECT_EQ(shown.last, expected.last) << "the state differs in the last frames" << again;
}

// The dump's file and the search for the first frame that differs, on a made-up dump.
TEST(GoldenStates, TheFirstDifferentFrameAndItsPartsAreNamed) {
    std::vector<FrameState> states(40, FrameState{{1, 2, 3, 4}});
    for (size_t i = 10; i < 40; ++i)
        states[i].parts[1] = 7; // the well changes at frame 11
    states[39].parts[0] = 9;
    std::vector<FrameState> read;
    for (const char* damaged : {"1 s0001\n", "2 s0001\n1 w0002\n2 end\n", "1 x0001\n1 end\n",
                                "1 s01\n1 end\n", "1 s0001\n0 end\n"})
        EXPECT_FALSE(ParseStates(damaged, read)) << damaged;
    ASSERT_TRUE(ParseStates(FormatStates(states), read));
    EXPECT_EQ(read, states);

    std::string parts;
    EXPECT_EQ(FirstDifferentFrame(states, read, parts), 0u);
    std::vector<FrameState> other = states;
    other[24].parts[2] = 0;
    other[24].parts[3] = 0;
    EXPECT_EQ(FirstDifferentFrame(other, states, parts), 25u);
    EXPECT_EQ(parts, "piece, counters");
    other.resize(30);
    other[24] = states[24];
    EXPECT_EQ(FirstDifferentFrame(other, states, parts), 31u);
    EXPECT_EQ(parts, "the playback ended");
}

INSTANTIATE_TEST_SUITE_P(Runs, GoldenTest, testing::ValuesIn(GoldenNames));

// The same runs played back by the runner itself, a process of its own (under Wine in the
// Windows build): the recorded run's exit code and best scores (a playback that went otherwise
// than the recorded run ends with an exit code of its own).
class GoldenRunnerTest : public HeadlessTest, public testing::WithParamInterface<const char*> {};

TEST_P(GoldenRunnerTest, TheRunnerPlaysItBackToTheSameEnd) {
    std::string base = std::string(QUIBBO_SOURCE_DIR "/tests/golden/") + GetParam();
    FrameDigests expected;
    ASSERT_TRUE(ParseDigests(ReadText(base + ".frames"), expected)) << base << ".frames";
    WriteGoldenData();
    RunResult run = RunRunner({"--replay", base + ".replay", "--replay-scores", "end.hgh"});
    EXPECT_EQ(run.code, expected.exitCode) << run.errors;
    // The playback's own list, as it left it; the folder's is never touched.
    std::string scores;
    if (!platform::GameFileDigest("end.hgh", scores)) scores = "none";
    EXPECT_EQ(scores, expected.scores) << "the playback's best scores";
    EXPECT_FALSE(FileExists("scores.hgh"));
}

INSTANTIATE_TEST_SUITE_P(Runs, GoldenRunnerTest, testing::ValuesIn(GoldenNames));

} // namespace
