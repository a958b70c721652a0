// The desktop's display: a window that shows the video segment while the program is in the
// 320 x 200 mode, presented when the game waits and the picture has changed.
#pragma once

#include <cstdint>

namespace platform::sdl {

// The exit code when SDL cannot start its video (no display) or open the window, or the display
// goes away while the program runs; no other failure of the program uses it.
constexpr uint8_t NoDisplayExitCode = 120;

// Starts SDL's video and events, or writes one line saying what is missing and halts with
// NoDisplayExitCode.
void StartVideo();

// Closes the window and ends SDL; the entry point calls it once the program has returned.
void StopVideo();

// The program's exit code, told before StopVideo: an X error that SDL's clean-up meets while it
// closes the window then ends the program with that code instead of the lost-display one.
void NoteEndingCode(int code);

// True while the window is open (the program is in mode 13h).
bool DisplayOpen();

// Shows the video segment through the DAC if it or the DAC changed since the last present, or
// the window needs drawing again; the game never waits for the display's refresh.
void PresentIfChanged();

// The window was uncovered, resized or lost its picture: present again at the next chance.
void NoteDisplayDamaged();

// The renderer lost its textures (a graphics device reset): make them again.
void NoteRendererReset();

// The window's title says whether the game is paused.
void ShowPausedInTitle(bool paused);

// Between a window and desktop full screen (Alt+Enter, F11).
void ToggleFullScreen();

// Whether the window opens in desktop full screen (--fullscreen) or as a window; called before
// the program starts.
void SetFullScreenAtOpen(bool fullScreen);

} // namespace platform::sdl
