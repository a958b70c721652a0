// quibbo-soak: plays many games on the headless platform and prints the figures.
// Usage: quibbo-soak [--games N] [--seed S] [--smart]
#include "soak.h"

#include "platform/os/os_start.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    platform::os::StartProgram();
    SoakSettings settings;
    for (int i = 1; i < argc; ++i) {
        // The test i + 1 < argc keeps argv[++i] inside the arguments: a flag given last, without
        // its number, falls through to the usage text and exit code 2. The ++i also steps over the
        // number, so the next pass does not take it for a flag.
        if (std::strcmp(argv[i], "--games") == 0 && i + 1 < argc)
            settings.games = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc)
            settings.seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (std::strcmp(argv[i], "--smart") == 0)
            settings.smart = true;
        else {
            std::fprintf(stderr, "usage: quibbo-soak [--games N] [--seed S] [--smart]\n");
            return 2;
        }
    }
    SoakFigures figures = RunSoak(settings);
    // The casts are there for %llu, since uint64_t is unsigned long on some platforms.
    std::printf("bot %s seed %u: games %llu, frames %llu, locks %llu, lines %llu, highest level "
                "%u, violations %llu\n",
                settings.smart ? "smart" : "random", settings.seed,
                static_cast<unsigned long long>(figures.games),
                static_cast<unsigned long long>(figures.frames),
                static_cast<unsigned long long>(figures.locks),
                static_cast<unsigned long long>(figures.lines), figures.highestLevel,
                static_cast<unsigned long long>(figures.violations));
    if (figures.violations != 0) std::printf("first: %s\n", figures.firstViolation.c_str());
    // A script can tell the outcomes apart: 0 for no violation, 1 for at least one, 2 for a bad
    // command line.
    return figures.violations == 0 ? 0 : 1;
}
