// QUIBBO on the desktop: the game in an SDL2 window.
#include "game/program.h"
#include "platform/sdl/sdl_video.h"
#include "platform/system.h"

int main() {
    int code = platform::RunProgram(QuibboProgram);
    platform::sdl::NoteEndingCode(code);
    platform::sdl::StopVideo();
    return code;
}
