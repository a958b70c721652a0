// Pacing on the real clock: the game's waits (MarkTime ... WaitUntilElapsed) with the desktop
// backend's timer and idle hint and no window, against the waits a port could do instead.
// Usage: quibbo_bench_pacing FIGURES.json [FRAMES] (FRAMES: of 15000 units; a fifth as many of
// 45000; the references get three tenths)
#include "bench/figures.h"
#include "platform/host/timer_units.h"
#include "platform/os/os_clock.h"
#include "platform/sdl/sdl_pacing.h"
#include "timing_input/timer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

using platform::os::MonotonicNanoseconds;

uint64_t CpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

// The ways to wait that are measured: the game's own, and three references.
void GameWait(int32_t count) {
    WaitUntilElapsed(count);
}

// The PC's way: re-read until the count has passed, nothing else.
void SpinWait(int32_t count) {
    while (ElapsedTime() < count) {
    }
}

// Sleeping to the end on the clock alone, then one reading.
void SleepWait(int32_t count) {
    int32_t missing = count - ElapsedTime();
    if (missing > 0)
        platform::os::SleepUntilNanoseconds(MonotonicNanoseconds() +
                                            platform::NsFromUnits(static_cast<uint64_t>(missing)));
    while (ElapsedTime() < count) {
    }
}

// A fixed margin of one millisecond, then re-reading.
void FixedMarginWait(int32_t count) {
    int32_t missing = count - ElapsedTime();
    uint64_t rest = platform::NsFromUnits(static_cast<uint64_t>(missing > 0 ? missing : 0));
    if (rest > 1000000)
        platform::os::SleepUntilNanoseconds(MonotonicNanoseconds() + rest - 1000000);
    while (ElapsedTime() < count) {
    }
}

struct Pacing {
    double p99ErrorUs;
    double maxErrorUs;
    int over25Us; // periods more than 25 us off
    double meanOverPercent;
    double cpuPercent;
};

// Runs frames of count units as the play loop does (mark, work, wait) and measures each period
// from one mark to the next on the monotonic clock.
Pacing Measure(void (*wait)(int32_t), int32_t count, int frames) {
    double nominal = static_cast<double>(count) * 1e9 / 1193182.0;
    std::vector<double> errors;
    double sum = 0;
    uint64_t wallStart = MonotonicNanoseconds();
    uint64_t cpuStart = CpuNanoseconds();
    uint64_t previous = MonotonicNanoseconds();
    MarkTime();
    for (int frame = 0; frame < frames; ++frame) {
        wait(count);
        uint64_t now = MonotonicNanoseconds();
        MarkTime();
        double period = static_cast<double>(now - previous);
        sum += period;
        errors.push_back(period > nominal ? period - nominal : nominal - period);
        previous = now;
    }
    double cpu = static_cast<double>(CpuNanoseconds() - cpuStart);
    double wall = static_cast<double>(MonotonicNanoseconds() - wallStart);
    std::sort(errors.begin(), errors.end());
    // The nearest-rank 99th percentile: the smallest error that 99% of the periods reach
    // no further than.
    size_t p99 = (errors.size() * 99 + 99) / 100 - 1;
    int over =
        static_cast<int>(errors.end() - std::upper_bound(errors.begin(), errors.end(), 25000.0));
    return Pacing{errors[p99] / 1000, errors.back() / 1000, over,
                  (sum / frames - nominal) / nominal * 100, cpu / wall * 100};
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: quibbo_bench_pacing FIGURES.json [FRAMES]\n");
        return 2;
    }
    int frames = argc > 2 ? std::atoi(argv[2]) : 1000;
    CalibrateTimer();
    Figures figures;
    struct Case {
        int32_t count;
        int frames;
        const char* name;
    };
    for (const Case& c :
         {Case{FrameUnits, frames, "frame"}, Case{LineClearUnits, frames / 5, "line-clear step"}}) {
        Pacing pacing = Measure(GameWait, c.count, c.frames);
        std::string what = "pacing " + std::to_string(c.frames) + " x " + std::to_string(c.count) +
                           " units (" + c.name + "): ";
        figures.Add(what + "p99 period error", pacing.p99ErrorUs, "us", "<= 25");
        figures.Add(what + "largest period error", pacing.maxErrorUs, "us", "");
        figures.Add(what + "periods more than 25 us off", pacing.over25Us, "periods", "");
        figures.Add(what + "mean period over nominal", pacing.meanOverPercent, "%", "<= 0.1");
        figures.Add(what + "CPU time / wall time", pacing.cpuPercent, "%", "<= 2");
        figures.Add(what + "spin margin at the end", platform::sdl::SpinMarginNs() / 1000.0, "us",
                    "");
    }
    struct Reference {
        void (*wait)(int32_t);
        const char* name;
    };
    int referenceFrames = frames * 3 / 10;
    for (const Reference& r : {Reference{SpinWait, "re-reading only (the PC's way)"},
                               Reference{FixedMarginWait, "sleep to 1 ms before, then re-reading"},
                               Reference{SleepWait, "sleep only"}}) {
        Pacing pacing = Measure(r.wait, FrameUnits, referenceFrames);
        std::string what = std::string("pacing reference, ") + r.name + ", " +
                           std::to_string(referenceFrames) + " frames: ";
        figures.Add(what + "p99 period error", pacing.p99ErrorUs, "us", "");
        figures.Add(what + "CPU time / wall time", pacing.cpuPercent, "%", "");
    }
    return figures.Write(argv[1]) ? 0 : 1;
}
