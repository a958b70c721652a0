// QUIBBO in a web browser: the game on the page's canvas.
#include "game/counters.h"
#include "game/program.h"
#include "platform/host/daily.h"
#include "platform/host/playback.h"
#include "platform/host/recorded_run.h"
#include "platform/host/recording_files.h"
#include "platform/host/run_error_text.h"
#include "platform/host/screen_caption.h"
#include "platform/pc/system.h"
#include "platform/web/web_page.h"
#include "platform/web/web_settings.h"

#include <string>
#include <vector>

namespace {

// The viewer stopped the playback (Esc, or the page's Stop), or it ran out: the program ends.
void StopPlayback() {
    platform::Halt(0);
}

// A run opened from a share link, played back on the page's copy of the data files and on a
// copy of the list in memory, and never recorded; one that cannot be played is refused before
// the program starts.
int PlayLink(const std::string& text) {
    platform::Recording recording;
    uint32_t line = 0;
    std::string reason;
    if (!platform::ParseRecording(text.data(), text.size(), recording, line, reason)) {
        web_playback_refused(WebLinkDamaged, static_cast<int32_t>(line), reason.c_str());
        return platform::RecordingExitCode;
    }
    if (!platform::CheckRecordingFolder(recording, reason) ||
        !platform::GiveFolderList(recording, reason)) {
        web_playback_refused(WebLinkForeign, 0, reason.c_str());
        return platform::RecordingExitCode;
    }
    platform::PlayedRun played = platform::PlayRecording(QuibboProgram, recording, StopPlayback);
    web_playback_ended(static_cast<int32_t>(played.outcome));
    return played.exitCode;
}

} // namespace

int main() {
    platform::web::LoadWebSettings();
    std::string link(static_cast<size_t>(web_playback_length()), '\0');
    if (!link.empty()) {
        web_playback_copy(link.data(), static_cast<int32_t>(link.size() + 1));
        return PlayLink(link);
    }
    // "Today's game": the page names the day, the program makes the run that day's.
    char dayText[16];
    if (web_daily_day(dayText, sizeof dayText) > 0) {
        platform::Day day;
        if (!platform::ParseDay(dayText, day)) {
            web_daily_refused();
            return platform::RecordingExitCode;
        }
        platform::StartDailyRun(day);
    }
    // Every run is recorded, so that a player can share the game just played, with the line its
    // last named game entered into the list.
    platform::StartRecording();
    platform::WatchGames();
    // The page's caption tells the score of a game that earned no place.
    platform::WatchScore([] { return Score; });
    int code = platform::RunProgram(QuibboProgram);
    const platform::PlayedGame* entered = nullptr;
    std::vector<platform::PlayedGame> games = platform::WatchedGames();
    for (const platform::PlayedGame& game : games)
        if (game.nameEntered) entered = &game;
    web_keep_recording(platform::FinishRecording(code, false).c_str(),
                       entered != nullptr ? entered->name.c_str() : nullptr,
                       entered != nullptr ? entered->score : 0);
    // A failed file operation is shown with its report line and what to do about it.
    const platform::RunErrorText* error = platform::LastRunError();
    web_program_ended(code, error != nullptr ? error->report : "",
                      error != nullptr ? error->advice : "");
    return code;
}
