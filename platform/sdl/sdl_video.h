// The desktop's display: a window that shows the video segment while the program is in the
// 320 x 200 mode, presented when the game waits and the picture has changed.
#pragma once

#include "platform/host/settings.h"

#include <cstdint>
#include <string>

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

// While the game is paused the window shows its picture dimmed with "Paused" over it, drawn by
// the window and not into the game's screen, and the title says so; shown at once.
void ShowPaused(bool paused);

// The window's title follows the caption of the screen up now (platform/host/screen_caption.h).
void FollowScreen();

// Hides the window until the program ends (it was closed while the game still saves a name).
void HideWindow();

// The window shows the settings screen's prompt: title in its title and picture (lines apart
// at line ends) over the game's picture, drawn by the window as the paused picture is, so full
// screen shows it too; empty: the screen's caption and the picture again.
void ShowSettingsPrompt(const std::string& title, const std::string& picture);

// The notice of a faulty settings file (sdl_settings.h's TakeSettingsNotice) is drawn over the
// picture from the window's first present until DismissNotice, the player's first key.
void DismissNotice();

// Between a window and desktop full screen (Alt+Enter, F11).
void ToggleFullScreen();

// Whether the window opens in desktop full screen (--fullscreen) or as a window; called before
// the program starts.
void SetFullScreenAtOpen(bool fullScreen);

// The video mode changed: mode 13h opens the window (or draws it again), text mode closes it.
void FollowVideoMode(uint8_t mode);

// The player's window settings for the window to come: its size and place (where they still fit
// the desktop) and sharp whole-number scaling; full screen is SetFullScreenAtOpen's.
void SetWindowAtOpen(const Settings::Window& window);

// The window was moved or resized: once the window manager has placed it, that is the player.
void NoteWindowMovedOrResized();

// The window settings as the player left them: before, with full screen as they last switched
// it, and the size and place they gave the window.
Settings::Window WindowAsLeft(const Settings::Window& before);

} // namespace platform::sdl
