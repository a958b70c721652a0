// The start of a program on Windows. quibbo.exe is a window program, without a console of its
// own: started from a console (cmd, PowerShell) with its output not redirected, it writes
// --help, --version and its reports into that console, as a player who typed them there
// expects. Then every program's output is binary, so it writes the same bytes as on Linux: the
// C library's text mode would make the game's own "^C\r\n" after Ctrl-Break "^C\r\r\n". The
// order matters: a stream reopened on the console is in text mode again.
#include "platform/os/os_start.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace platform::os {

void StartProgram() {
    bool outFree = GetStdHandle(STD_OUTPUT_HANDLE) == nullptr;
    bool errorFree = GetStdHandle(STD_ERROR_HANDLE) == nullptr;
    if ((outFree || errorFree) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        // Only what no one redirected goes to the console.
        if (outFree) std::freopen("CONOUT$", "w", stdout);
        if (errorFree) std::freopen("CONOUT$", "w", stderr);
    }
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

} // namespace platform::os
