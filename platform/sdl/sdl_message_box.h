// The desktop's message box for a failed file operation. Started from a desktop menu, QUIBBO's
// error output goes nowhere a player looks, so the report line and what to do also appear in a
// box of their own once the window has closed.
#pragma once

#include <cstdint>

namespace platform::sdl {

// How long the box waits for the player before it closes itself, so that a run with no one at
// the screen still ends.
constexpr uint32_t MessageBoxLimitMs = 60000;

// After a failed file operation (platform::LastRunError) and with the window closed: shows its
// report line, what it means and the folder of the file that failed, until the player dismisses the
// box or MessageBoxLimitMs pass. Does nothing after any other end, or where there is no display.
void ShowRunErrorBox();

// With the window closed: shows a box with the title and the text, as ShowRunErrorBox does
// (a desktop playback that came out otherwise than its recording says so this way).
void ShowMessageBox(const char* title, const char* text);

// Runs show in a child process and waits up to limitMs for it; then ends the child and every
// process it started. True when the child ended by itself in time. SDL's box cannot be told to
// give up, so it is shown this way.
bool RunWithTimeLimit(void (*show)(), uint32_t limitMs);

// The text broken into lines of at most width characters at blanks (a longer word keeps its
// line); SDL's box breaks lines only where the text does. Existing line ends are kept.
void WrapText(const char* text, uint32_t width, char* out, uint32_t size);

} // namespace platform::sdl
