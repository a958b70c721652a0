// What the page offers the web backend: the functions of web_library.js, in the browser's
// JavaScript. Only the web backend includes this header.
#pragma once

#include <cstdint>

extern "C" {

// The kinds of input the page queues for the program.
enum WebEventKind : int32_t {
    WebKeyDown = 1,
    WebKeyUp = 2,
    WebFocusLost = 3,   // the page lost the keyboard: every held key counts as released
    WebResized = 4,     // the window, the full-screen state or the device pixel ratio changed
    WebFocusGained = 5, // the page is shown and has the keyboard again
};

// Takes the oldest queued input: fields gets its kind, the modifier bits (web_keys.h) and
// whether the key is held down by the keyboard's own repeat; code and key get the event's
// KeyboardEvent.code and .key as UTF-8. Returns 0 when nothing is queued.
int32_t web_take_event(int32_t fields[3], char* code, int32_t codeCapacity, char* key,
                       int32_t keyCapacity);

// Hands control back to the browser until performance.now() reaches the moment (in its
// milliseconds); the browser's own timers decide how punctually. The wait it is part of ends
// at end, which the page keeps for its figures, with whether it is a frame of play (1) or a
// wait of the menus or the animations (0).
void web_sleep_until(double moment, double end, int32_t play);

// Hands control back to the browser until some input is queued (at once when some is).
void web_wait_for_event();

// The page's size in device pixels, for the layout of the picture.
void web_output_size(int32_t size[2]);

// Shows the picture as a canvas of 320 x factorX by 200 x factorY pixels, scaled smoothly by
// the browser into the rectangle (device pixels) of the page.
void web_set_layout(int32_t x, int32_t y, int32_t width, int32_t height, int32_t factorX,
                    int32_t factorY);

// Puts the part (x, y, width, height) of a 320 x 200 picture of RGBA pixels on the canvas,
// enlarged by the layout's factors.
void web_present(const uint8_t* rgba, int32_t x, int32_t y, int32_t width, int32_t height);

// The display shows the picture (1, mode 13h) or the black of the text mode (0).
void web_show_graphics(int32_t on);

// The game goes on (0), or is paused because the page lost the keyboard (1) or by its pause
// keys (2): the page and its title say so, and what goes on.
void web_show_paused(int32_t paused);

// The caption for the screen up now (the page's title) and which screen it is, 0 the title
// screen, 1 play, 2 name entry: the touch buttons follow it.
void web_show_caption(const char* caption, int32_t screen);

// Text for the text screen (the console): "^C", the out-of-memory line.
void web_write_text(const char* text);

// The local time of day: hours, minutes, seconds, milliseconds.
void web_time_of_day(int32_t time[4]);

// The player's settings as the page keeps them (platform/host/settings.h's text), copied into
// text; returns its length in bytes, at most capacity - 1 (0 when the page keeps none).
int32_t web_settings_text(char* text, int32_t capacity);

// The recording of the run that is ending (docs/formats.md): the page keeps it as the last
// run's and offers it for download, and its share link tells the name and score of the line the
// run's last named game entered into the list (name nullptr: none entered).
void web_keep_recording(const char* text, const char* name, int32_t score);

// The day of the daily run the page starts ("YYYY-MM-DD", from "Today's game"), copied with a
// closing 0 into text; returns its length, 0 for an ordinary run. web_daily_refused tells the
// page that the day it gave is none of the calendar.
int32_t web_daily_day(char* text, int32_t capacity);
void web_daily_refused();

// The length in bytes (UTF-8) of the recording the page's address carries (a share link), 0
// when it carries none; web_playback_copy copies it, with a closing 0, into text.
int32_t web_playback_length();
void web_playback_copy(char* text, int32_t capacity);

// Why a share link's recording cannot be played.
enum WebLinkFault : int32_t {
    WebLinkDamaged = 1, // it does not read as a recording: line (from 1) and reason say where
    WebLinkForeign = 2, // it was recorded with other files than these: reason names the first
};

// The page's share link cannot be played: the page says so, and the program does not start.
void web_playback_refused(int32_t fault, int32_t line, const char* reason);

// A share link's playback ended, with how it went (platform::ReplayOutcome's value).
void web_playback_ended(int32_t outcome);

// The program ended with this exit code: the page says what ended it, with the report line of
// a failed file operation and what to do about it (both empty for other ends).
void web_program_ended(int32_t code, const char* report, const char* advice);
}
