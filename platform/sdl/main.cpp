// QUIBBO on the desktop: the game in an SDL2 window.
#include "game/program.h"
#include "platform/posix/posix_folders.h"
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

// Where the game's files are for this start (see posix_folders.h); the installed data folder is
// found from the program's own, so an installation under any prefix finds its data.
void ChooseFolders(const platform::sdl::Options& options) {
    namespace posix = platform::posix;
    posix::Folders folders = posix::ChooseFolders(posix::FactsOfThisProcess(
        options.dataFolder, options.scoresFile, QUIBBO_INSTALLED_DATA_FROM_PROGRAM));
    // Without it the game's own report follows, when it first saves the list.
    if (!posix::MakeScoresFolder(folders))
        std::fprintf(stderr, "quibbo: cannot make the folder for %s: %s\n",
                     folders.scoresFile.c_str(), std::strerror(errno));
    posix::UseFolders(folders);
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
    ChooseFolders(options);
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
