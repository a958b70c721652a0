// The golden runs of tests/golden/ played back: every frame's state digest, the exit code and
// the best scores must be what they were when the runs were recorded.
#include "golden/golden.h"
#include "support.h"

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
    // Stops the test on failure, since the comparisons below would otherwise run against half-read
    // digests.
    ASSERT_TRUE(ParseDigests(ReadText(base + ".frames"), expected)) << base << ".frames";
    platform::Recording recording;
    uint32_t line = 0;
    std::string reason;
    ASSERT_TRUE(platform::ParseRecording(text.data(), text.size(), recording, line, reason))
        << base << ".replay:" << line << ": " << reason;
    // The data files must be in the current folder before it is checked against the recording and
    // the playback reads them.
    WriteGoldenData();
    ASSERT_TRUE(platform::CheckRecordingFolder(recording, reason))
        << reason << "; after a deliberate change of the golden data, `make golden` records the "
        << "golden runs afresh";

    platform::ReplayOutcome outcome;
    FrameDigests shown = ReplayGolden(recording, outcome);
    const char* again = "; after a deliberate change of the game, `make golden` records afresh";
    EXPECT_EQ(outcome, platform::ReplayOutcome::Complete) << again;
    EXPECT_EQ(shown.exitCode, expected.exitCode) << again;
    EXPECT_EQ(shown.scores, expected.scores) << "scores.hgh" << again;
    for (size_t i = 0; i < expected.checkpoints.size(); ++i) {
        // The size check covers a playback that ended early. Only the first mismatch is reported,
        // as the chain carries it into later checkpoints: i = 2 means frames 2000 to 3000.
        if (i >= shown.checkpoints.size() || shown.checkpoints[i] != expected.checkpoints[i]) {
            ADD_FAILURE() << "the state first differs between frame " << i * 1000 << " and "
                          << (i + 1) * 1000 << again;
            return;
        }
    }
    // The checkpoints agreed if this point is reached, so a difference here lies after the last
    // one, or anywhere in a run shorter than 1000 frames.
    EXPECT_EQ(shown.frames, expected.frames) << again;
    EXPECT_EQ(shown.last, expected.last) << "the state differs in the last frames" << again;
}

INSTANTIATE_TEST_SUITE_P(Runs, GoldenTest, testing::ValuesIn(GoldenNames));

} // namespace
