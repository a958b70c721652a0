// QUIBBO in a web browser: the game on the page's canvas.
#include "game/program.h"
#include "platform/replay.h"
#include "platform/run_error_text.h"
#include "platform/system.h"
#include "platform/web/web_page.h"

int main() {
    // Every run is recorded, so that a player can share the game just played.
    platform::StartRecording();
    int code = platform::RunProgram(QuibboProgram);
    web_keep_recording(platform::FinishRecording(code, false).c_str());
    // A failed file operation is shown with its report line and what to do about it.
    const platform::RunErrorText* error = platform::LastRunError();
    web_program_ended(code, error != nullptr ? error->report : "",
                      error != nullptr ? error->advice : "");
    return code;
}
