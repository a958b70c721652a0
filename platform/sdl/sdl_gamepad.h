// Gamepads, through SDL's game controller interface. In play a pad acts as the keys the game's
// handler reads; on the title screen and in name entry as the keys those menus read. Which of
// the three the game is in shows in how it asks for keys: in play its keyboard handler is
// installed, the title screen blocks on a key read, and name entry asks between its passes
// whether a key is waiting. Pads may come and go at any time.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace platform::sdl {

// A pad's controls that mean something to the game.
enum class PadControl : uint8_t {
    DpadLeft,
    DpadRight,
    DpadUp,
    DpadDown,
    StickLeft,
    StickRight,
    StickUp,
    StickDown,
    South, // A
    East,  // B
    West,  // X
    North, // Y
    LeftShoulder,
    RightShoulder,
    Start,
    Back,
};
constexpr int PadControlCount = 16;

// Where the game is, as far as the pad cares.
enum class PadContext : uint8_t { Play, Title, NameEntry, Unknown };

// The key a control holds down in play, as the player's settings bind the pad's buttons (by
// default the arrows, Up for A, Down for B, Esc for Back; the stick follows the d-pad), or
// SDL_SCANCODE_UNKNOWN for none.
SDL_Scancode PlayKeyFor(PadControl control);

// The BIOS word a press of the control types on a menu (P and Q on the title screen, Enter and
// Backspace in name entry), 0 for none.
uint16_t MenuWordFor(PadControl control, PadContext context);

// Starts SDL's game controllers with the video; the pads already plugged in then arrive as
// added devices. Without them the game plays on without pads.
void StartGamepads();

// Closes every pad and forgets what they held, before SDL ends.
void StopGamepads();

// Acts on a controller event (a pad added or removed, a button, an axis); false for others.
bool HandleGamepadEvent(const SDL_Event& event);

// The game asks for a key: blocking (the title screen) or whether one is waiting (name entry).
// A press that came while neither was clear is typed now, as this ask means it: true then.
bool NoteKeyRequest(bool blocking);

// The end of a blocking key read.
void NoteKeyRequestDone();

// Every control held is let go, as the keyboard's keys are when the window loses the focus.
void ReleasePadControls();

// Where a pad's press would go now, without changing anything; the desktop tests follow a game
// with it.
PadContext PadContextNow();

} // namespace platform::sdl
