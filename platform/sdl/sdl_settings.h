// The desktop's copy of the player's settings (platform/host/settings.h): read from the
// settings file at the start, consulted by the keyboard, the pads and the window, and written
// back only when the player changed something.
#pragma once

#include "platform/host/settings.h"

#include <string>

namespace platform::sdl {

// Reads the settings file at path (UTF-8). A missing file means the defaults and writes
// nothing; each fault is reported on standard error, a line each with the file's name, and a
// faulty line keeps its setting's default while the others apply; a file that cannot be read
// gives the defaults. Returns the faults' count.
int LoadSettingsFile(const std::string& path);

// The sentence the window shows once of the file's faults (naming the file and the first faulty
// line), or empty; empty after it has been taken.
std::string TakeSettingsNotice();

// The settings in force.
const Settings& CurrentSettings();

// Puts new settings in force for the rest of the run (the settings screen, the window's own
// changes); they are written at SaveChangedSettings.
void ChangeSettings(const Settings& settings);

// Writes the settings file when the settings differ from what was read, keeping every line the
// player wrote (a fresh name beside the file, then a rename, so the file is never half
// written). False with the reason when it cannot be written; the old file is then as it was.
bool SaveChangedSettings(std::string& error);

} // namespace platform::sdl

namespace platform::sdl {

// The settings screen of the desktop: F1 on the title screen asks for the key of each play
// action in turn ("press the key for Move left"), on the picture (drawn by the window over the
// game's, which does not change) and in the window's title. Enter keeps an action's keys; Esc
// leaves, keeping the actions already chosen; after the last action, or Esc, the new keys are
// in force and written to the settings file.
bool SettingsScreenOpen();

// Opens the screen (F1 on the title screen).
void OpenSettingsScreen();

// True for the key that opens the screen on the title screen, F1, which the screen therefore
// does not bind.
bool OpensSettingsScreen(const KeyInfo* key);

// A key pressed while the screen is open: Enter, Esc, or any other key of the table (nullptr
// for a key it lacks). What the title should now say is in the screen's prompt; empty once the
// screen has closed.
enum class SettingsKey : uint8_t { Other, Enter, Esc };
void SettingsScreenKey(SettingsKey kind, const KeyInfo* key);

// What the window's title says while the screen is open.
const std::string& SettingsScreenPrompt();

// What the window draws over the picture while the screen is open, lines apart at line ends.
const std::string& SettingsScreenPicture();

// True once after the prompt changed (the screen opened, moved on or closed): the window's title
// is then to show it.
bool SettingsPromptChanged();

} // namespace platform::sdl
