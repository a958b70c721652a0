// quibbo.exe is a window program, without a console of its own. Started from a console (cmd,
// PowerShell) with its output not redirected, it writes --help, --version and its reports into
// that console, as a player who typed them there expects.
#include <cstdio>
#include <windows.h>

namespace {

const bool AttachedToConsole = [] {
    bool outFree = GetStdHandle(STD_OUTPUT_HANDLE) == nullptr;
    bool errorFree = GetStdHandle(STD_ERROR_HANDLE) == nullptr;
    if ((!outFree && !errorFree) || !AttachConsole(ATTACH_PARENT_PROCESS)) return false;
    // Only what no one redirected goes to the console.
    if (outFree) std::freopen("CONOUT$", "w", stdout);
    if (errorFree) std::freopen("CONOUT$", "w", stderr);
    return true;
}();

} // namespace
