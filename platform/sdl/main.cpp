// QUIBBO on the desktop: the game in an SDL2 window.
#include "game/program.h"
#include "platform/system.h"

int main() {
    return platform::RunProgram(QuibboProgram);
}
