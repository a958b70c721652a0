// Pads as keys. Several controls may stand for one key (the D-pad, the stick and A all mean Up):
// the key goes down with the first of them and up with the last, over every pad plugged in.
#include "platform/sdl/sdl_gamepad.h"

#include "platform/backend.h"
#include "platform/host/keys.h"
#include "platform/host/pause_keys.h"
#include "platform/host/settings_remap.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_settings.h"

namespace platform::sdl {
namespace {

// Turns controller events into keyboard bytes during play and into BIOS words on the menus.
// HandleGamepadEvent finds the pad and reduces buttons and stick movement to controls, and Press
// then acts on real changes only. In play, counts shared by the pads decide when a key goes down
// or up; on a menu, the way the game last asked for a key selects the word. A press whose meaning
// is still unclear waits until NoteKeyRequest settles it. A pad that arrives when all the slots
// are taken is ignored.
constexpr int MaxPads = 8;
// The stick counts as pushed past about half way and as back once under about a third, so a
// stick held near the edge does not flicker between the two.
constexpr int StickPushed = 16384;
constexpr int StickBack = 10922;

struct Pad {
    // nullptr marks a free slot; id means something only while this is set.
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    // Indexed by PadControl. Each true entry whose control has a play key is counted once in
    // HeldCount, so the two must change together.
    bool held[PadControlCount] = {};
};
Pad Pads[MaxPads];

// How many controls, over every pad, hold each key down in play.
int HeldCount[SDL_NUM_SCANCODES];

// Presses that came on a menu before the game asked for a key, typed when it does.
constexpr int MaxWaiting = 8;
// Holds controls rather than words, since the word depends on the coming request: Start becomes P
// on the title screen but Enter in name entry.
PadControl Waiting[MaxWaiting];
int WaitingCount = 0;

bool InBlockingRead = false;
// Name entry asks without blocking, so between two asks only this remembers which menu is up.
PadContext LastRequest = PadContext::Unknown;
// The keyboard's owner as CurrentPadContext last saw it. A difference from GameOwnsKeyboard means
// a change that has not been noticed yet.
bool GameHadKeyboard = false;

// Where presses go now; notices first whether the game's handler came or went, after which
// what the menus asked for before says nothing.
PadContext CurrentPadContext() {
    bool game = GameOwnsKeyboard();
    if (game != GameHadKeyboard) {
        // Must be updated before PadContextNow is called below, which answers Unknown on a menu
        // while the two differ.
        GameHadKeyboard = game;
        LastRequest = PadContext::Unknown;
        WaitingCount = 0;
    }
    return PadContextNow();
}

// What the pads hold is let go when a pause begins; the keyboard's keys are the keyboard's.
void ReleaseEveryHeldKey() {
    ReleasePadControls();
}

void SendKey(SDL_Scancode scancode, bool pressed) {
    uint8_t bytes[MaxSet1Bytes];
    int count = Set1BytesFor(scancode, pressed, false, bytes);
    // A pad's key of the game's goes on with a paused game, as the keyboard's does.
    if (pressed && PauseTakesPress(bytes, count, false, ReleaseEveryHeldKey)) return;
    for (int i = 0; i < count; ++i)
        RaiseKeyboardInterrupt(bytes[i]);
}

void Press(Pad& pad, PadControl control, bool down) {
    int index = static_cast<int>(control);
    if (pad.held[index] == down) return;
    pad.held[index] = down;
    SDL_Scancode key = PlayKeyFor(control);
    bool play = CurrentPadContext() == PadContext::Play;
    // Start in a game is the pad's pause key, as P is the keyboard's.
    if (play && control == PadControl::Start) {
        const uint8_t p = 0x19;
        if (down) PauseTakesPress(&p, 1, false, ReleaseEveryHeldKey);
        return;
    }
    if (key != SDL_SCANCODE_UNKNOWN) {
        int& count = HeldCount[key];
        count += down ? 1 : -1;
        bool edge = down ? count == 1 : count == 0;
        if (edge && play) SendKey(key, down);
    }
    if (!down || play) return;
    PadContext context = CurrentPadContext();
    if (context == PadContext::Unknown) {
        if (WaitingCount < MaxWaiting) Waiting[WaitingCount++] = control;
        return;
    }
    if (uint16_t word = MenuWordFor(control, context)) PushBiosKey(word);
}

Pad* PadWithId(SDL_JoystickID id) {
    for (Pad& pad : Pads)
        if (pad.controller != nullptr && pad.id == id) return &pad;
    return nullptr;
}

void ReleaseAll(Pad& pad) {
    for (int control = 0; control < PadControlCount; ++control)
        Press(pad, static_cast<PadControl>(control), false);
}

// Takes a device index, which SDL may renumber as devices come and go; the instance id stored in
// the pad stays the same while it is connected.
void Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // A device reported twice must not take a second slot.
    if (PadWithId(id) != nullptr) return;
    for (Pad& pad : Pads) {
        if (pad.controller != nullptr) continue;
        pad.controller = SDL_GameControllerOpen(deviceIndex);
        if (pad.controller == nullptr) return;
        pad.id = id;
        return;
    }
}

void Close(SDL_JoystickID id) {
    Pad* pad = PadWithId(id);
    if (pad == nullptr) return;
    // Must come before the slot is cleared: wiping the held flags alone would leave HeldCount
    // raised, and the key would never reach 0 again.
    ReleaseAll(*pad);
    SDL_GameControllerClose(pad->controller);
    *pad = Pad{};
}

bool ControlOfButton(uint8_t button, PadControl& control) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        control = PadControl::DpadLeft;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        control = PadControl::DpadRight;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        control = PadControl::DpadUp;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        control = PadControl::DpadDown;
        return true;
    case SDL_CONTROLLER_BUTTON_A:
        control = PadControl::South;
        return true;
    case SDL_CONTROLLER_BUTTON_B:
        control = PadControl::East;
        return true;
    case SDL_CONTROLLER_BUTTON_X:
        control = PadControl::West;
        return true;
    case SDL_CONTROLLER_BUTTON_Y:
        control = PadControl::North;
        return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        control = PadControl::LeftShoulder;
        return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        control = PadControl::RightShoulder;
        return true;
    case SDL_CONTROLLER_BUTTON_START:
        control = PadControl::Start;
        return true;
    case SDL_CONTROLLER_BUTTON_BACK:
        control = PadControl::Back;
        return true;
    default:
        return false;
    }
}

// Treats one axis as two controls, each seeing the value in its own direction. From rest, 12000
// presses nothing and 17000 presses the positive side; back at 12000 it stays held, and at 10000
// it is released. Taking the value as int lets -32768 be negated without overflow.
void MoveStick(Pad& pad, PadControl negative, PadControl positive, int value) {
    auto follow = [&](PadControl control, int towards) {
        bool held = pad.held[static_cast<int>(control)];
        Press(pad, control, held ? towards > StickBack : towards > StickPushed);
    };
    follow(negative, -value);
    follow(positive, value);
}

} // namespace

SDL_Scancode PlayKeyFor(PadControl control) {
    PadButton button = PadButton::Start;
    switch (control) {
    case PadControl::DpadLeft:
    case PadControl::StickLeft:
        button = PadButton::DpadLeft;
        break;
    case PadControl::DpadRight:
    case PadControl::StickRight:
        button = PadButton::DpadRight;
        break;
    case PadControl::DpadUp:
    case PadControl::StickUp:
        button = PadButton::DpadUp;
        break;
    case PadControl::DpadDown:
    case PadControl::StickDown:
        button = PadButton::DpadDown;
        break;
    case PadControl::South:
        button = PadButton::South;
        break;
    case PadControl::East:
        button = PadButton::East;
        break;
    case PadControl::West:
        button = PadButton::West;
        break;
    case PadControl::North:
        button = PadButton::North;
        break;
    case PadControl::LeftShoulder:
        button = PadButton::LeftShoulder;
        break;
    case PadControl::RightShoulder:
        button = PadButton::RightShoulder;
        break;
    case PadControl::Back:
        button = PadButton::Back;
        break;
    case PadControl::Start:
        button = PadButton::Start;
        break;
    }
    const KeyInfo* key = platform::PlayKeyFor(CurrentSettings(), button);
    return key == nullptr ? SDL_SCANCODE_UNKNOWN : static_cast<SDL_Scancode>(key->usage);
}

// Start on the title screen gives scan code 19h and character 70h, so 0x1970. Play and Unknown
// match neither block and give 0.
uint16_t MenuWordFor(PadControl control, PadContext context) {
    // The words the keyboard's own keys give: scan code << 8 | character.
    if (context == PadContext::Title) {
        if (control == PadControl::Start) return 0x1970; // P
        if (control == PadControl::Back) return 0x1071;  // Q
    }
    if (context == PadContext::NameEntry) {
        if (control == PadControl::Start) return 0x1C0D; // Enter
        if (control == PadControl::Back) return 0x0E08;  // Backspace
    }
    return 0;
}

void StartGamepads() {
    // SDL counts the starts of a subsystem, so a second one would need a second stop.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) return;
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Unlike Close, this sends no key releases to the game. Held flags and counts are cleared together
// so that they still agree if pads are started again.
void StopGamepads() {
    for (Pad& pad : Pads)
        if (pad.controller != nullptr) SDL_GameControllerClose(pad.controller);
    for (Pad& pad : Pads)
        pad = Pad{};
    for (int& count : HeldCount)
        count = 0;
    WaitingCount = 0;
    InBlockingRead = false;
    LastRequest = PadContext::Unknown;
}

bool HandleGamepadEvent(const SDL_Event& event) {
    switch (event.type) {
    // Here which is a device index; in the other controller events it is the instance id, hence
    // PadWithId there.
    case SDL_CONTROLLERDEVICEADDED:
        Open(event.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        Close(event.cdevice.which);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        Pad* pad = PadWithId(event.cbutton.which);
        PadControl control;
        if (pad != nullptr && ControlOfButton(event.cbutton.button, control))
            Press(*pad, control, event.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        Pad* pad = PadWithId(event.caxis.which);
        if (pad == nullptr) return true;
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
            MoveStick(*pad, PadControl::StickLeft, PadControl::StickRight, event.caxis.value);
        // SDL's vertical axis is negative upwards, so StickUp is the negative side.
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
            MoveStick(*pad, PadControl::StickUp, PadControl::StickDown, event.caxis.value);
        return true;
    }
    default:
        return false;
    }
}

bool NoteKeyRequest(bool blocking) {
    // Must run before LastRequest is set: noticing a change of owner resets LastRequest and drops
    // presses that waited from before it.
    CurrentPadContext();
    if (blocking) InBlockingRead = true;
    LastRequest = blocking ? PadContext::Title : PadContext::NameEntry;
    bool typed = false;
    // True only if a word went into the buffer; WaitForKey then returns at once instead of
    // blocking on a key that is already there.
    for (int i = 0; i < WaitingCount; ++i)
        if (uint16_t word = MenuWordFor(Waiting[i], LastRequest)) typed |= PushBiosKey(word);
    WaitingCount = 0;
    return typed;
}

void NoteKeyRequestDone() {
    InBlockingRead = false;
}

// A button still physically down is marked as released here, so its real release later changes
// nothing in Press.
void ReleasePadControls() {
    for (Pad& pad : Pads)
        if (pad.controller != nullptr) ReleaseAll(pad);
}

// The order matters: the game's handler outranks everything, and an unnoticed change outranks a
// LastRequest left over from before play.
PadContext PadContextNow() {
    bool game = GameOwnsKeyboard();
    if (game) return PadContext::Play;
    if (game != GameHadKeyboard) return PadContext::Unknown;
    if (InBlockingRead) return PadContext::Title;
    return LastRequest;
}

} // namespace platform::sdl
