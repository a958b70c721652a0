// Videos of runs: a recording made into a WebM (VP9) and an MP4 (H.264) of 960 x 720 by the real
// quibbo-headless --video, held to one processor core: the encoding's speed in times real time
// (the play's length over the processor time the run took) and the file's size per minute of
// play. Usage: quibbo_bench_video OUT.json RUNNER RECORDING, in a folder with the recording's
// data files.
#include "figures.h"
#include "video_reading.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

struct Made {
    bool ok = false;
    double cpuSeconds = 0, wallSeconds = 0;
};

// The runner on the core this benchmark started on, so that the figure is one core's.
Made MakeVideo(const std::string& runner, const std::string& recording, const std::string& video) {
    Made made;
    int core = sched_getcpu();
    timespec start{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t child = fork();
    if (child == 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(core < 0 ? 0 : core, &one);
        sched_setaffinity(0, sizeof one, &one);
        execl(runner.c_str(), runner.c_str(), "--replay", recording.c_str(), "--video",
              video.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) return made;
    clock_gettime(CLOCK_MONOTONIC, &end);
    made.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    made.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    made.wallSeconds = (end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9;
    return made;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: quibbo_bench_video OUT.json RUNNER RECORDING\n");
        return 2;
    }
    Figures figures;
    struct Format {
        const char* file;
        const char* name;
        const char* goal;
    };
    for (Format format :
         {Format{"bench.webm", "WebM (VP9)", ">= 10"}, Format{"bench.mp4", "MP4 (H.264)", ""}}) {
        Made made = MakeVideo(argv[2], argv[3], format.file);
        double seconds = ReadVideoSeconds(format.file);
        struct stat file {};
        if (!made.ok || seconds <= 2 || stat(format.file, &file) != 0) {
            std::fprintf(stderr, "quibbo_bench_video: %s was not made\n", format.file);
            return 1;
        }
        // The video holds the last screen two seconds after the run.
        double play = seconds - 2;
        std::string what = std::string("video ") + format.name + " 960x720 of the golden run";
        figures.Add(what + ": encoding speed on one core", play / made.cpuSeconds, "x real time",
                    format.goal);
        figures.Add(what + ": wall time on one core", made.wallSeconds, "s", "");
        figures.Add(what + ": size per minute of play", file.st_size / (play / 60) / (1 << 20),
                    "MiB/min", "");
        if (format.goal[0] != 0)
            figures.Add("video: the golden run's length", play / 60, "min", "");
        std::remove(format.file);
    }
    return figures.Write(argv[1]) ? 0 : 1;
}
