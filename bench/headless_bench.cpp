// The headless simulation's speed: a whole scripted game and a bot's long game in frames of
// play per wall second, and quibbo-headless itself as a process (its start-up to the first
// title screen, the scripted game end to end, its peak memory).
// Usage: quibbo_bench_headless FIGURES.json WORK_FOLDER RUNNER LAUNCHER
// WORK_FOLDER holds the five data files; the bench writes its key script and scores there.
#include "bench/figures.h"
#include "game/program.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/headless/script.h"
#include "platform/pc/system.h"
#include "tests/soak/soak.h"
#include "timing_input/timer.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

double WallSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// P, then for two and a half minutes of play a piece moved left, right and turned every four
// seconds, Esc, a name if the score reaches the list, and Q: about 12,000 frames of play.
std::string ScriptedGame() {
    std::string script = "500 tap P\n";
    char line[160];
    for (int t = 2000; t < 150000; t += 4000) {
        std::snprintf(line, sizeof line,
                      "%d press Left\n%d release Left\n%d press Right\n%d release Right\n"
                      "%d press Up\n%d release Up\n",
                      t, t + 300, t + 1500, t + 1900, t + 2500, t + 2600);
        script += line;
    }
    script +=
        "150000 press Esc\n150100 release Esc\n151000 type Bench\n+500 tap Enter\n+1000 tap Q\n";
    return script;
}

uint64_t Frames = 0;

// Once per wait of the play loop's frames: the keyboard is the game's and the wait is a frame's.
void CountFrame(int32_t units) {
    if (platform::GameOwnsKeyboard() && units <= FrameUnits) ++Frames;
}

// One whole run of the program on the headless machine with the script; its exit code.
int PlayScript(const std::string& script) {
    platform::headless::Reset();
    std::remove("scores.hgh");
    platform::headless::ScriptError error{};
    if (!platform::headless::ScheduleKeyScript(script.data(), script.size(), error)) {
        std::fprintf(stderr, "script line %u: %s\n", error.line, error.reason);
        std::exit(1);
    }
    platform::headless::SetIdleObserver(CountFrame);
    return platform::RunProgram(QuibboProgram);
}

struct Launch {
    double minMs = 0;
    double medianMs = 0;
    double peakKb = 0;
};

// Runs the command through the launcher, which starts it afresh each run.
Launch Launched(const std::string& launcher, int runs, const std::string& command) {
    std::string line = launcher + " " + std::to_string(runs) + " " + command;
    FILE* pipe = popen(line.c_str(), "r");
    Launch launch;
    int got = 0;
    if (pipe != nullptr) {
        got = std::fscanf(pipe, "runs %*d min_ms %lf median_ms %lf peak_kb %lf", &launch.minMs,
                          &launch.medianMs, &launch.peakKb);
        pclose(pipe);
    }
    if (got != 3) {
        std::fprintf(stderr, "could not measure: %s\n", line.c_str());
        std::exit(1);
    }
    return launch;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: quibbo_bench_headless FIGURES.json WORK_FOLDER RUNNER LAUNCHER\n");
        return 2;
    }
    if (chdir(argv[2]) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    std::string runner = argv[3], launcher = argv[4];
    Figures figures;

    // The scripted game in this process, over and over for at least a second.
    std::string script = ScriptedGame();
    uint64_t framesPerGame = 0;
    int games = 0;
    double start = WallSeconds();
    do {
        Frames = 0;
        int code = PlayScript(script);
        if (code != 0) {
            std::fprintf(stderr, "the scripted game ended with exit code %d\n", code);
            return 1;
        }
        if (games > 0 && Frames != framesPerGame) {
            std::fprintf(stderr, "the scripted game played %llu frames, before %llu\n",
                         static_cast<unsigned long long>(Frames),
                         static_cast<unsigned long long>(framesPerGame));
            return 1;
        }
        framesPerGame = Frames;
        ++games;
    } while (WallSeconds() - start < 1.0 || games < 5);
    double seconds = WallSeconds() - start;
    figures.Add("headless scripted game: frames of play in one game",
                static_cast<double>(framesPerGame), "frames", "");
    figures.Add("headless scripted game, in one process: frames per wall second",
                static_cast<double>(framesPerGame) * games / seconds, "frames/s", ">= 1000000");

    // The smart bot's long games (up to the highest levels), without the soak's checks.
    mkdir("soak", 0755);
    if (chdir("soak") != 0) return 1;
    SoakSettings settings;
    settings.games = 20;
    settings.seed = 1;
    settings.smart = true;
    settings.checks = false;
    start = WallSeconds();
    SoakFigures soak = RunSoak(settings);
    seconds = WallSeconds() - start;
    if (chdir("..") != 0) return 1;
    figures.Add("headless bot's long games: frames of play (20 games)",
                static_cast<double>(soak.frames), "frames", "");
    figures.Add("headless bot's long games: highest level reached", soak.highestLevel, "", "");
    figures.Add("headless bot's long games: frames per wall second",
                static_cast<double>(soak.frames) / seconds, "frames/s", ">= 1000000");

    // quibbo-headless as a program: with no keys it stops at the first title screen's key wait.
    Launch title = Launched(launcher, 50, runner);
    figures.Add("headless start-up to the first title screen (quibbo-headless, median of 50)",
                title.medianMs, "ms", "<= 5");
    FILE* file = std::fopen("scripted_game.keys", "w");
    if (file == nullptr || std::fputs(script.c_str(), file) < 0 || std::fclose(file) != 0) return 1;
    std::remove("scores.hgh");
    Launch game = Launched(launcher, 20, runner + " --keys scripted_game.keys");
    figures.Add("headless scripted game through quibbo-headless (median of 20)", game.medianMs,
                "ms", "");
    figures.Add("headless scripted game through quibbo-headless: frames per wall second",
                static_cast<double>(framesPerGame) / (game.medianMs / 1000), "frames/s",
                ">= 1000000");
    figures.Add("headless peak memory (quibbo-headless, the scripted game)",
                std::max(title.peakKb, game.peakKb) / 1024, "MB", "<= 8");
    return figures.Write(argv[1]) ? 0 : 1;
}
