// Inputs the fuzzers once found faults with, replayed through the real loaders: each must now
// load or stop with its report. The files live in tests/fuzz/regressions/, named by loader.
#include "graphics/font.h"
#include "graphics/pages.h"
#include "graphics/palette_tiles.h"
#include "graphics/picture.h"
#include "scores/highscores.h"
#include "support.h"

#include <filesystem>
#include <string>

namespace {

using FuzzRegressionsTest = HeadlessTest;

struct Loader {
    const char* prefix;
    const char* fileName;
    void (*load)();
};

// The prefix of a stored input's name picks the entry, and fileName is the name under which that
// entry's loader opens it.
const Loader Loaders[] = {
    {"font-", "yellow.fnx", [] { LoadFont("yellow.fnx"); }},
    {"tiles-", "lev.dat", LoadTiles},
    {"palette-", "klotzo.pal", LoadPalette},
    {"picture-", "hint1.vpc",
     [] {
         // SecPage is read when the loader runs, after AllocateSecPage, and not when this table is
         // built.
         DrawTarget = SecPage;
         LoadPicture(0, 0, "hint1.vpc");
     }},
    {"scores-", "scores.hgh", LoadOrCreateHighScores},
};

TEST_F(FuzzRegressionsTest, EveryFindingNowStopsWithAReportOrLoads) {
    const std::filesystem::path folder =
        std::filesystem::path(QUIBBO_SOURCE_DIR) / "tests" / "fuzz" / "regressions";
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        for (const Loader& loader : Loaders) {
            // A search limited to position 0 matches only at the start of the name; files with no
            // known prefix are passed over.
            if (name.rfind(loader.prefix, 0) != 0) continue;
            // Each input gets a reset machine and a new page, so what one damaged file leaves
            // behind cannot affect the next.
            platform::headless::Reset();
            InitDrawing();
            AllocateSecPage();
            CopyFileOver(entry.path().string(), loader.fileName);
            testing::internal::CaptureStderr();
            int code = RunUntilEnd(loader.load);
            std::string report = testing::internal::GetCapturedStderr();
            EXPECT_NE(code, 0) << name;
            EXPECT_NE(report.find("Runtime error"), std::string::npos) << name;
            ++replayed;
        }
    }
    // Without this, an empty folder or renamed files would let the test pass with nothing
    // replayed.
    EXPECT_GT(replayed, 0);
}

TEST_F(FuzzRegressionsTest, AGlyphOfHugeSizeIsDamagedData) {
    // 65535 x 65535 once overflowed the size check.
    std::vector<uint8_t> font = {0xFF, 0xFF, 0xFF, 0xFF};
    // Just the two size words, with no pixels after them. The product is 4294836225, whose bits
    // read as a signed 32-bit number are -131071, below any slot size.
    WriteFileBytes("yellow.fnx", font);
    testing::internal::CaptureStderr();
    // Error 13 and not 100 shows that the size is judged before the missing pixels are noticed.
    EXPECT_EQ(RunUntilEnd([] { LoadFont("yellow.fnx"); }), 13);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Runtime error 013 at LoadFont yellow.fnx\n");
}

} // namespace
