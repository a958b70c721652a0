// The three timed steps of the game, as the real program shows them on the headless runner's
// exact clock: the moments a part of the screen changes, found to a fraction of a timer unit,
// against the number of frames, animation steps or name-entry passes between them.
#include "runner_support.h"
#include "support.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Region {
    int x1, y1, x2, y2;
};

class TimedStepsTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        CopyDataFiles();
    }

    // The first moment in (from, to] milliseconds at which the region differs from how it is
    // at `from`: each run of the program takes 64 shots across the span, and the span narrows
    // to the two shots around the change until it is shorter than a timer unit.
    double FirstChange(const std::string& script, const std::vector<std::string>& options,
                       Region region, double from, double to) {
        while (to - from > 0.0005) {
            std::vector<std::string> arguments = options;
            std::vector<double> at;
            for (int i = 0; i < 64; ++i) {
                at.push_back(from + (to - from) * i / 63);
                char shot[64];
                std::snprintf(shot, sizeof shot, "%.6f:shot%d.raw", at.back(), i);
                arguments.insert(arguments.end(), {"--shot", shot});
            }
            char until[32];
            std::snprintf(until, sizeof until, "%.6f", to + 1);
            arguments.insert(arguments.end(), {"--until", until});
            RunResult run = RunRunner(arguments, script);
            EXPECT_EQ(run.code, 124) << run.errors;
            std::vector<uint8_t> first = ReadFileBytes("shot0.raw");
            if (first.size() != 64000) {
                ADD_FAILURE() << "no shot at " << from << " ms: " << run.errors;
                return 0;
            }
            int changed = 0;
            for (int i = 1; i < 64 && changed == 0; ++i) {
                std::vector<uint8_t> shot = ReadFileBytes("shot" + std::to_string(i) + ".raw");
                for (int y = region.y1; y <= region.y2 && changed == 0; ++y)
                    for (int x = region.x1; x <= region.x2; ++x)
                        if (shot.size() != 64000 || shot[y * 320 + x] != first[y * 320 + x]) {
                            changed = i;
                            break;
                        }
            }
            if (changed == 0) {
                ADD_FAILURE() << "the region stays as it is from " << from << " to " << to << " ms";
                return 0;
            }
            from = at[changed - 1];
            to = at[changed];
        }
        return to;
    }
};

double UnitsBetween(double fromMs, double toMs) {
    return (toMs - fromMs) * 1193182.0 / 1000.0;
}

// Each step is the count of units the game waits for, plus the few units its own readings of
// the timer cost (about 30); a step of another length is off by hundreds or thousands.
TEST_F(TimedStepsTest, FramesClearStepsAndNameEntryPassesLastTheirUnits) {
    struct Case {
        const char* what;
        std::string script;
        std::vector<std::string> options;
        Region region;
        double from;    // ms, the region calm until the first change after it
        int steps;      // between that change and the one measured after it
        double nominal; // units a step should last, to look for the second change
        double units;   // what a step lasts
    };
    // Three horizontal bars: one to the right, one to the left, one turned upright into the
    // gap between, which completes the bottom row; its cells left of the gap then step
    // through the animation, lit up at the first step and empty at the tenth.
    const std::string clearing = "500 tap P\n510 press Down\n520 press Right\n700 release Right\n"
                                 "2300 press Left\n2900 release Left\n"
                                 "3900 press Up\n3920 release Up\n";
    WriteScoresOf(0);
    const Case cases[] = {
        // A piece falls one row every 30 frames at level 0: 330 frames over 11 rows.
        {"a frame of play",
         "500 tap P\n",
         {"--pieces", "5"},
         {115, 0, 204, 189},
         600,
         330,
         15000,
         15000},
        {"a step of the line-clear animation",
         clearing,
         {"--pieces", "5,5,5,5"},
         {115, 180, 154, 189},
         4500,
         9,
         45000,
         45000},
        // The cursor goes at pass 20 and comes back at pass 40 and every 40 passes.
        {"a pass of name entry",
         "500 tap P\n600 press Esc\n700 release Esc\n",
         {},
         {32, 100, 38, 107},
         800,
         40,
         20000,
         20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double first = FirstChange(c.script, c.options, c.region, c.from, c.from + 3000);
        // Half a step after the step before the one measured, so only that one can follow.
        double looking = first + (c.steps - 0.5) * c.nominal * 1000.0 / 1193182.0;
        double second = FirstChange(c.script, c.options, c.region, looking, looking + 1000);
        if (first == 0 || second == 0) continue;
        double step = UnitsBetween(first, second) / c.steps;
        EXPECT_GE(step, c.units - 1);
        EXPECT_LT(step, c.units + 60);
    }
}

} // namespace
