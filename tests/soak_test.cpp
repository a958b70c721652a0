// A short soak: bots play game after game and the invariants hold after every frame.
#include "soak/soak.h"
#include "support.h"

namespace {

using SoakTest = HeadlessTest;

TEST_F(SoakTest, RandomKeysBreakNothing) {
    SoakSettings settings;
    settings.games = 300;
    settings.seed = 7;
    SoakFigures figures = RunSoak(settings);
    EXPECT_EQ(figures.violations, 0u) << figures.firstViolation;
    EXPECT_EQ(figures.games, 300u);
    EXPECT_GT(figures.frames, 300u * 1000u);
}

TEST_F(SoakTest, ABotThatClearsRowsReachesHighLevels) {
    SoakSettings settings;
    settings.games = 4;
    settings.seed = 3;
    settings.smart = true;
    SoakFigures figures = RunSoak(settings);
    EXPECT_EQ(figures.violations, 0u) << figures.firstViolation;
    EXPECT_GT(figures.lines, 200u);
    EXPECT_GE(figures.highestLevel, 10u);
}

} // namespace
