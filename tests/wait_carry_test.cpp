// The carry that keeps the web page's frames on schedule, on a model of the page: a host clock
// that steps coarsely, sleeps that wake late, and the game's own way of waiting (a frame
// measured from the reading that ended the last, re-read until its count has passed).
#include "platform/host/wait_carry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr uint64_t FrameUnits = 15000;
constexpr uint64_t LargestUnits = 2400; // about 2 ms

struct Page {
    double stepUnits;         // the host clock's resolution
    uint64_t lateUnits;       // how late every sleep wakes
    bool carried;             // the game reads through the carry, or the host's clock itself
    uint64_t stallFrame = ~0; // this frame's sleep wakes `stallUnits` late instead
    uint64_t stallUnits = 0;
};

// The moments (on the true clock) at which the game's frame waits end.
std::vector<uint64_t> FrameEnds(const Page& page, int frames) {
    platform::WaitCarry carry(LargestUnits);
    uint64_t now = 1000003; // the true time, in units
    uint64_t lastHost = 0;
    auto read = [&] {
        auto steps = static_cast<uint64_t>(static_cast<double>(now) / page.stepUnits);
        auto host = static_cast<uint64_t>(static_cast<double>(steps) * page.stepUnits + 0.5);
        uint64_t game = page.carried ? carry.Read(host) : host;
        EXPECT_LE(game, host);
        EXPECT_GE(game + LargestUnits, host);
        EXPECT_GE(game, lastHost > LargestUnits ? lastHost - LargestUnits : 0);
        lastHost = host;
        return game;
    };
    std::vector<uint64_t> ends;
    uint64_t previous = 0;
    for (int frame = 0; frame < frames; ++frame) {
        uint64_t mark = read();
        now += 40; // the frame's own work
        for (;;) {
            uint64_t game = read();
            EXPECT_GE(game, previous);
            previous = game;
            if (game - mark >= FrameUnits) break;
            uint64_t missing = FrameUnits - (game - mark);
            carry.Waiting(static_cast<int32_t>(missing));
            uint64_t hostEnd = page.carried ? carry.HostEnd() : game + missing;
            uint64_t late =
                static_cast<uint64_t>(frame) == page.stallFrame ? page.stallUnits : page.lateUnits;
            // Asleep until the host's clock shows the end, then however late the page wakes.
            if (now < hostEnd)
                now = hostEnd + late;
            else
                now += 3;
        }
        ends.push_back(now);
    }
    return ends;
}

double MeanPeriod(const std::vector<uint64_t>& ends) {
    return static_cast<double>(ends.back() - ends.front()) / static_cast<double>(ends.size() - 1);
}

TEST(WaitCarry, KeepsTheMeanFrameOnScheduleOnACoarseOrLateClock) {
    struct Case {
        double stepUnits;
        uint64_t lateUnits;
    };
    const Case cases[] = {
        {119.318, 0},   // 100 us steps: each frame rounded up to the next, 0.23 % too long
        {5.966, 0},     // 5 us steps
        {5.966, 430},   // and wake-ups 0.36 ms late
        {119.318, 790}, // both at once, 0.66 ms late
        {1, 0},         // a fine clock and punctual sleeps: nothing to carry
    };
    for (const Case& c : cases) {
        double uncarried = MeanPeriod(FrameEnds({c.stepUnits, c.lateUnits, false}, 400));
        double carried = MeanPeriod(FrameEnds({c.stepUnits, c.lateUnits, true}, 400));
        // Without the carry each frame is longer by the step's overshoot and the lateness.
        if (c.stepUnits > 1) {
            EXPECT_GT(uncarried, FrameUnits + 0.9 * static_cast<double>(c.lateUnits) + 2.0)
                << c.stepUnits;
        }
        EXPECT_NEAR(carried, FrameUnits, 0.5) << c.stepUnits << " " << c.lateUnits;
    }
}

TEST(WaitCarry, AStallLongerThanTheLargestCarryMakesItsFrameLateAndTheNextShortByTheLargest) {
    Page page{5.966, 0, true, 100, 12000};
    std::vector<uint64_t> ends = FrameEnds(page, 200);
    for (size_t i = 1; i < ends.size(); ++i) {
        uint64_t period = ends[i] - ends[i - 1];
        if (i == 100)
            EXPECT_NEAR(period, FrameUnits + 12000, 12.0);
        else if (i == 101)
            EXPECT_NEAR(period, FrameUnits - LargestUnits, 12.0);
        else
            EXPECT_NEAR(period, FrameUnits, 12.0) << i;
    }
}

} // namespace
