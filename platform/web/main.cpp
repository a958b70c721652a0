// QUIBBO in a web browser: the game on the page's canvas.
#include "game/program.h"
#include "platform/system.h"
#include "platform/web/web_page.h"

int main() {
    int code = platform::RunProgram(QuibboProgram);
    web_program_ended(code);
    return code;
}
