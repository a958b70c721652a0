// quibbo-headless --replay RUN --video FILE, the real program: a short recorded game comes back
// as a video of the run's length and frames, each frame the game's screen at its moment, and a
// video that cannot be written is refused with a sentence, exit code 73 and nothing left behind.
#include "game/program.h"
#include "platform/headless/headless.h"
#include "platform/host/playback.h"
#include "platform/host/recording.h"
#include "platform/host/video_run.h"
#include "runner_support.h"
#include "support.h"
#include "video_reading.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double FrameSeconds = 15000.0 / 1193182.0;

class VideoRunTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        CopyDataFiles();
        // No game earns a place: the run goes from the game back to the title, then Q.
        WriteScoresOf(100000);
        RunResult recorded = RunRunner({"--record", "run.replay"}, Script);
        ASSERT_EQ(recorded.code, 0) << recorded.errors;
    }
    // A game with the piece moved left and right, ended with Esc, and Q on the title screen.
    static constexpr const char* Script = "500 tap P\n1000 press Left\n1700 release Left\n"
                                          "1800 press Right\n2600 release Right\n"
                                          "3000 press Esc\n3100 release Esc\n4000 tap Q\n";
};

// The moment of frame n in milliseconds, exactly enough that the runner's shot falls on it.
std::string FrameMs(uint64_t frame) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", frame * 15000 / 1193.182);
    return text;
}

TEST_F(VideoRunTest, AShortRunComesBackFrameByFrame) {
    RunResult made =
        RunRunner({"--replay", "run.replay", "--video", "run.webm", "--video-size", "640x480"});
    ASSERT_EQ(made.code, 0) << made.errors;
    EXPECT_EQ(made.errors, "");

    // The run's own length, from the same playback on the headless machine in this process.
    std::vector<uint8_t> text = ReadFileBytes("run.replay");
    platform::headless::FreshStart();
    platform::Recording recording;
    uint32_t line = 0;
    std::string reason;
    ASSERT_TRUE(platform::ParseRecording(reinterpret_cast<const char*>(text.data()), text.size(),
                                         recording, line, reason))
        << reason;
    platform::PlayedRun played = platform::PlayRecording(
        QuibboProgram, recording, [] { platform::headless::StopNow(); }, nullptr,
        platform::headless::WasStopped);
    ASSERT_EQ(played.outcome, platform::ReplayOutcome::Complete) << played.difference;
    uint64_t runUnits = platform::headless::Now();
    uint64_t frames = (runUnits + platform::VideoHoldUnits) / 15000 + 1;
    double runSeconds = runUnits / 1193182.0;
    ASSERT_GT(runSeconds, 3.9);

    // 64 frames from the middle of the game, where the piece moves, and the screens the runner
    // captures at their moments.
    const uint64_t first = 1200 * 1193182 / 15000 / 1000;
    std::vector<uint64_t> middle;
    std::vector<std::string> shots;
    for (uint64_t frame = first; frame < first + 64; ++frame) {
        middle.push_back(frame);
        shots.push_back("--shot");
        shots.push_back(FrameMs(frame) + ":" + std::to_string(frame) + ".raw");
    }
    shots.insert(shots.begin(), {"--replay", "run.replay"});
    RunResult captured = RunRunner(shots);
    ASSERT_EQ(captured.code, 0) << captured.errors;

    ReadVideo video = ReadVideoFile("run.webm", middle);
    ASSERT_TRUE(video.read) << video.error;
    EXPECT_EQ(video.codec, "vp9");
    EXPECT_EQ(video.width, 640);
    EXPECT_EQ(video.height, 480);
    EXPECT_EQ(video.frames, frames);
    EXPECT_NEAR(video.seconds, runSeconds + 2, FrameSeconds) << "the run and the two held seconds";
    EXPECT_NEAR(video.lastFrameStart, (frames - 1) * FrameSeconds, 0.001);

    std::vector<uint8_t> dac = ReadFileBytes("klotzo.pal");
    ASSERT_EQ(dac.size(), 768u);
    size_t changes = 0;
    for (size_t i = 0; i < middle.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(middle[i]));
        std::vector<uint8_t> screen = ReadFileBytes(std::to_string(middle[i]) + ".raw");
        ASSERT_EQ(screen.size(), 64000u);
        const std::vector<uint8_t>& rgb = video.rgb[middle[i]];
        EXPECT_LT(ScreenDistance(rgb, 640, 480, screen.data(), dac.data()), 12);
        // Where the screen of another frame differs, this frame shows its own.
        for (size_t j = 0; j < middle.size(); ++j) {
            std::vector<uint8_t> other = ReadFileBytes(std::to_string(middle[j]) + ".raw");
            std::vector<bool> mask(64000);
            bool differs = false;
            for (size_t p = 0; p < 64000; ++p)
                differs |= mask[p] = screen[p] != other[p];
            if (!differs) continue;
            changes += j == i + 1;
            EXPECT_LT(ScreenDistance(rgb, 640, 480, screen.data(), dac.data(), mask),
                      ScreenDistance(rgb, 640, 480, other.data(), dac.data(), mask))
                << "frame " << middle[j] << "'s screen";
        }
    }
    EXPECT_GE(changes, 5u) << "the piece moves in these frames";
}

TEST_F(VideoRunTest, AVideoThatCannotBeWrittenIsRefusedAndLeavesNothing) {
    struct Case {
        std::vector<std::string> words;
        std::vector<std::string> launcher;
        int code;
        std::string errors; // standard error; for the full disk its start and end
    };
    // A full disk, as a limit on the size of a file: writes beyond 8 KiB fail.
    const std::vector<std::string> smallDisk = {"/bin/sh", "-c",
                                                "trap '' XFSZ; ulimit -f 16; exec \"$@\"", "sh"};
    const Case cases[] = {
        {{"--video", "missing/run.webm"},
         {},
         73,
         "quibbo-headless: cannot write the video missing/run.webm: No such file or directory\n"},
        {{"--video", "run.avi"},
         {},
         73,
         "quibbo-headless: cannot make the video run.avi: its name must end in .webm (VP9, which "
         "every browser plays) or .mp4 (H.264)\n"},
        {{"--video", "run.webm"},
         smallDisk,
         73,
         "quibbo-headless: could not write the video run.webm: *: File too large\n"},
    };
    std::vector<std::string> before = FolderNames();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[1]);
        std::vector<std::string> words = {"--replay", "run.replay"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        RunResult result = RunRunner(words, "", "", c.launcher);
        EXPECT_EQ(result.code, c.code);
        size_t star = c.errors.find('*');
        if (star == std::string::npos) {
            EXPECT_EQ(result.errors, c.errors);
        } else {
            EXPECT_TRUE(result.errors.starts_with(c.errors.substr(0, star)) &&
                        result.errors.ends_with(c.errors.substr(star + 1)))
                << result.errors;
        }
        EXPECT_EQ(FolderNames(), before);
    }
    RunResult alone = RunRunner({"--video", "run.webm"});
    EXPECT_EQ(alone.code, 2);
    EXPECT_EQ(alone.errors, "quibbo-headless: --video makes a video of a playback: give it with "
                            "--replay\nquibbo-headless --help tells more.\n");
}

} // namespace
