// QUIBBO on the desktop: the game in an SDL2 window.
#include "game/program.h"
#include "platform/sdl/options.h"
#include "platform/sdl/sdl_message_box.h"
#include "platform/sdl/sdl_pause.h"
#include "platform/sdl/sdl_video.h"
#include "platform/system.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    platform::sdl::Options options;
    std::string error;
    if (!platform::sdl::ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "quibbo: %s\n%s\nTry 'quibbo --help' for the options.\n",
                     error.c_str(), platform::sdl::UsageLine());
        return platform::sdl::UsageExitCode;
    }
    if (options.action == platform::sdl::Options::Action::ShowHelp) {
        std::fputs(platform::sdl::HelpText().c_str(), stdout);
        return 0;
    }
    if (options.action == platform::sdl::Options::Action::ShowVersion) {
        std::fputs(platform::sdl::VersionText().c_str(), stdout);
        return 0;
    }
    platform::sdl::SetFullScreenAtOpen(options.fullScreen);
    platform::sdl::SetPauseOnFocusLoss(options.pauseOnFocusLoss);
    int code = platform::RunProgram(QuibboProgram);
    platform::sdl::NoteEndingCode(code);
    platform::sdl::StopVideo();
    platform::sdl::ShowRunErrorBox();
    return code;
}
