// QUIBBO on the desktop: the game in an SDL2 window.
#include "game/program.h"
#include "platform/replay.h"
#include "platform/sdl/options.h"
#include "platform/sdl/sdl_message_box.h"
#include "platform/sdl/sdl_pause.h"
#include "platform/sdl/sdl_video.h"
#include "platform/system.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Esc while a recording plays, or the recording ran out: the program ends as after Quit.
void StopReplay() {
    platform::Halt(0);
}

} // namespace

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
    static platform::Recording recording;
    if (!options.replay.empty()) {
        std::string message;
        if (!platform::LoadRecording(options.replay.c_str(), recording, message)) {
            std::fprintf(stderr, "quibbo: %s\n", message.c_str());
            return platform::sdl::RecordingExitCode;
        }
        platform::StartReplay(recording, StopReplay);
    }
    if (!options.record.empty()) {
        // Find out now whether the recording can be written, not after the run.
        FILE* file = std::fopen(options.record.c_str(), "ab");
        if (file == nullptr) {
            std::fprintf(stderr, "quibbo: cannot write %s: %s\n", options.record.c_str(),
                         std::strerror(errno));
            return platform::sdl::UsageExitCode;
        }
        std::fclose(file);
        platform::StartRecording();
    }
    int code = platform::RunProgram(QuibboProgram);
    if (!options.record.empty() &&
        !platform::SaveRecording(options.record.c_str(), platform::FinishRecording(code, false)))
        std::fprintf(stderr, "quibbo: could not write %s\n", options.record.c_str());
    if (!options.replay.empty() && platform::FinishReplay(code) == platform::ReplayOutcome::Differs)
        std::fprintf(stderr, "quibbo: %s went otherwise here than in the recorded run\n",
                     options.replay.c_str());
    platform::sdl::NoteEndingCode(code);
    platform::sdl::StopVideo();
    platform::sdl::ShowRunErrorBox();
    return code;
}
