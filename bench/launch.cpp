// Runs a program several times and tells how long each run took from start to end and the
// most memory it held: quibbo_bench_launch RUNS PROGRAM [ARGUMENT]...
// It prints "runs N min_ms M median_ms D peak_kb P". Kept small on purpose: a child's peak
// memory counts the launcher's own from before the program replaced it.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: quibbo_bench_launch RUNS PROGRAM [ARGUMENT]...\n");
        return 2;
    }
    int runs = std::atoi(argv[1]);
    if (runs < 1 || runs > 10000) return 2;
    static double wall[10000];
    long peak = 0;
    for (int run = 0; run < runs; ++run) {
        timespec start{}, end{};
        clock_gettime(CLOCK_MONOTONIC, &start);
        pid_t child = fork();
        if (child == 0) {
            // What the program says is not what is measured.
            int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 1);
            dup2(quiet, 2);
            execv(argv[2], argv + 2);
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        if (child < 0 || wait4(child, &status, 0, &usage) != child) return 1;
        clock_gettime(CLOCK_MONOTONIC, &end);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
            std::fprintf(stderr, "quibbo_bench_launch: cannot run %s\n", argv[2]);
            return 1;
        }
        wall[run] = static_cast<double>(end.tv_sec - start.tv_sec) * 1e3 +
                    static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e6;
        peak = std::max(peak, usage.ru_maxrss);
    }
    std::sort(wall, wall + runs);
    std::printf("runs %d min_ms %.3f median_ms %.3f peak_kb %ld\n", runs, wall[0], wall[runs / 2],
                peak);
    return 0;
}
