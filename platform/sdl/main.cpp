// QUIBBO on the desktop: the game in an SDL2 window.
#include "game/counters.h"
#include "game/program.h"
#include "platform/host/daily.h"
#include "platform/host/recorded_run.h"
#include "platform/host/screen_caption.h"
#include "platform/host/video_run.h"
#include "platform/os/os_folders.h"
#include "platform/os/os_start.h"
#include "platform/pc/system.h"
#include "platform/sdl/options.h"
#include "platform/sdl/sdl_message_box.h"
#include "platform/sdl/sdl_pause.h"
#include "platform/sdl/sdl_settings.h"
#include "platform/sdl/sdl_video.h"

// On Windows, SDL's WinMain starts main with the arguments in UTF-8.
#include <SDL.h>

#ifdef QUIBBO_BOARD_CLIENT
#include "board/client.h"
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Esc while a recording plays, or the recording ran out: the program ends as after Quit.
void StopReplay() {
    platform::Halt(0);
}

// Where the game's files are for this start (see platform/os/os_folders.h); the installed data
// folder is found from the program's own, so an installation under any prefix finds its data. The
// player's settings file is read here too: it lives in their configuration folder.
void ChooseFolders(const platform::sdl::Options& options) {
    namespace os = platform::os;
    os::FolderFacts facts = os::FactsOfThisProcess(options.dataFolder, options.scoresFile,
                                                   QUIBBO_INSTALLED_DATA_FROM_PROGRAM);
    platform::sdl::LoadSettingsFile(facts.settingsFile);
    os::Folders folders = os::ChooseFolders(facts);
    // Without it the game's own report follows, when it first saves the list. A playback
    // plays on its own copy of the list, so it makes no folder for one.
    if (options.replay.empty() && !os::MakeScoresFolder(folders))
        std::fprintf(stderr, "quibbo: cannot make the folder for %s: %s\n",
                     folders.scoresFile.c_str(), std::strerror(errno));
    os::UseFolders(folders);
}

// quibbo --submit FILE --board URL: the board's answer on standard output, or what went wrong
// on standard error. No window opens.
int SubmitToBoard(const platform::sdl::Options& options) {
#ifdef QUIBBO_BOARD_CLIENT
    std::string message;
    int code = board::SubmitRecording(options.submit, options.board, options.boardName, message);
    std::fprintf(code == board::SubmitKept ? stdout : stderr, "%s\n", message.c_str());
    return code;
#else
    (void)options;
    std::fputs("quibbo: this build cannot send runs to a board (it was built without "
               "cpp-httplib)\n",
               stderr);
    return 69;
#endif
}

// quibbo --replay RUN --video FILE: the playback made into a video on the video's own clock, as
// fast as it encodes, and no window opens.
int MakeVideo(const platform::sdl::Options& options) {
    ChooseFolders(options);
    platform::RecordedRunOptions recorded{"", options.replay, options.replayScores};
    std::string message;
    if (platform::BeginRecordedRun(recorded, StopReplay, message) !=
        platform::RecordedRunStart::Ready) {
        std::fprintf(stderr, "quibbo: %s\n", message.c_str());
        return platform::RecordingExitCode;
    }
    if (!platform::StartRunVideo(options.video, options.videoWidth, options.videoHeight, StopReplay,
                                 message)) {
        std::fprintf(stderr, "quibbo: %s\n", message.c_str());
        return platform::VideosAvailable() ? platform::CannotWriteExitCode
                                           : platform::NoVideoExitCode;
    }
    int code = platform::RunProgram(QuibboProgram);
    std::vector<std::string> messages;
    code = platform::EndRecordedRun(recorded, code, false, messages);
    if (!platform::FinishRunVideo(platform::VideoClockNow(), message)) {
        std::fprintf(stderr, "quibbo: %s\n", message.c_str());
        return platform::CannotWriteExitCode;
    }
    for (const std::string& line : messages)
        std::fprintf(stderr, "quibbo: %s\n", line.c_str());
    return code;
}

} // namespace

int main(int argc, char** argv) {
    platform::os::StartProgram();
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
    if (!options.submit.empty()) return SubmitToBoard(options);
    if (!options.video.empty()) return MakeVideo(options);
    ChooseFolders(options);
    // The command line wins over the settings for this run, and is not written into them.
    const platform::Settings::Window& window = platform::sdl::CurrentSettings().window;
    platform::sdl::SetWindowAtOpen(window);
    platform::sdl::SetFullScreenAtOpen(options.fullScreen.value_or(window.fullScreen));
    platform::sdl::SetPauseOnFocusLoss(options.pauseOnFocusLoss.value_or(window.pauseOnFocusLoss));
    // The window's title tells the score of a game that earned no place.
    platform::WatchScore([] { return Score; });
    if (options.daily) platform::StartDailyRun(options.day.value_or(platform::TodayInUtc()));
    platform::RecordedRunOptions recorded{options.record, options.replay, options.replayScores};
    std::string message;
    switch (platform::BeginRecordedRun(recorded, StopReplay, message)) {
    case platform::RecordedRunStart::Ready:
        break;
    case platform::RecordedRunStart::CannotWriteFile:
        std::fprintf(stderr, "quibbo: %s\n", message.c_str());
        return platform::CannotWriteExitCode;
    case platform::RecordedRunStart::CannotPlayRecording:
        std::fprintf(stderr, "quibbo: %s\n", message.c_str());
        return platform::RecordingExitCode;
    }
    if (!options.replay.empty()) {
        platform::NotePlayback(std::filesystem::path(options.replay).filename().string());
        // A playback's picture is the recorded run's alone; standard error has said it.
        platform::sdl::TakeSettingsNotice();
    }
    int code = platform::RunProgram(QuibboProgram);
    std::vector<std::string> messages;
    code = platform::EndRecordedRun(recorded, code, false, messages);
    for (const std::string& line : messages)
        std::fprintf(stderr, "quibbo: %s\n", line.c_str());
    platform::sdl::NoteEndingCode(code);
    platform::sdl::StopVideo();
    if (!platform::sdl::SaveChangedSettings(error))
        std::fprintf(stderr, "quibbo: your settings were not kept: %s\n", error.c_str());
    platform::sdl::ShowRunErrorBox();
    // A playback that came out otherwise than its recording says so where the player looks too.
    if (!options.replay.empty() && !messages.empty()) {
        std::string text;
        for (const std::string& line : messages)
            text += line + "\n";
        platform::sdl::ShowMessageBox("QUIBBO playback", text.c_str());
    }
    return code;
}
