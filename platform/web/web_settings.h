// The web edition's copy of the player's settings (platform/host/settings.h): the same text as
// the desktop's file, kept in the browser's storage by the page (site/settings.js), which
// changes the bindings through the functions below.
#pragma once

#include "platform/host/settings.h"

namespace platform::web {

// Reads the settings the page keeps; a text with faults leaves the defaults, and the faults
// are in quibbo_settings_faults for the page to show.
void LoadWebSettings();

// The settings in force.
const Settings& WebSettings();

} // namespace platform::web

extern "C" {

// The page calls these functions while the program sleeps, directly rather than through
// ccall, whose answer would wait for the whole program to end.

// An action's title (0 "Move left", 1 "Move right", 2 "Turn", 3 "Drop faster", 4 "End the
// game"), the panel's rows; "" past the last action.
const char* quibbo_settings_title(int action);

// The keys of an action (0 left, 1 right, 2 turn, 3 drop, 4 end) by name: "A, Left".
const char* quibbo_settings_keys(int action);

// Where the page puts a KeyboardEvent.code for quibbo_settings_bind, and how many bytes it
// holds with the closing NUL (MaxKeyPositionBytes).
char* quibbo_settings_code();
int quibbo_settings_code_capacity();

// Makes the key at the code in quibbo_settings_code the action's only key: "" when it is in
// force, or one sentence saying why not (a key bound to another action, a key with a job of its
// own).
const char* quibbo_settings_bind(int action);

// Puts the default keys back.
void quibbo_settings_reset();

// The settings as the page is to keep them, with every line of the text it gave kept.
const char* quibbo_settings_text();

// What was wrong with the kept text at the start, a line a fault; "" for nothing.
const char* quibbo_settings_faults();
}
