// A build without FFmpeg's libraries (the Windows edition): --video is read as everywhere, and
// the runner answers that this build makes no videos, with exit code 69 and no file.
#include "platform/host/video_run.h"
#include "runner_support.h"
#include "support.h"

namespace {

class VideoUnavailableTest : public HeadlessTest {};

TEST_F(VideoUnavailableTest, TheRunnerSaysThatThisBuildMakesNoVideos) {
    ASSERT_FALSE(platform::VideosAvailable());
    CopyDataFiles();
    ASSERT_EQ(RunRunner({"--record", "run.replay"}, "500 tap Q\n").code, 0);
    std::vector<std::string> before = FolderNames();
    RunResult result = RunRunner({"--replay", "run.replay", "--video", "run.webm"});
    EXPECT_EQ(result.code, platform::NoVideoExitCode);
    EXPECT_EQ(result.errors, "quibbo-headless: this build cannot make videos: it was built without "
                             "FFmpeg's libraries\n");
    EXPECT_EQ(FolderNames(), before);
}

} // namespace
