// SDL's keyboard events through the desktop backend's event handling into the PC's keyboard:
// set 1 bytes into the game's handler during play, BIOS keys into the buffer on the menus.
// Events are made up here; no window is needed.
#include "platform/backend.h"
#include "platform/host/pause_keys.h"
#include "platform/host/settings.h"
#include "platform/pc/interrupts.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/pc_internal.h"
#include "platform/pc/ports.h"
#include "platform/pc/system.h"
#include "platform/sdl/sdl_events.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Received;

void RecordingHandler() {
    Received.push_back(platform::InPort(0x60));
    platform::OutPort(0x20, 0x20);
}

// A key event; a letter key carries its lower-case letter as its key code, as SDL gives it.
SDL_Event Key(SDL_Scancode scancode, bool pressed, uint16_t modifiers = KMOD_NONE,
              bool repeat = false) {
    SDL_Event event{};
    event.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.type = event.type;
    event.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = modifiers;
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        event.key.keysym.sym = 'a' + (scancode - SDL_SCANCODE_A);
    return event;
}

SDL_Event Text(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    return event;
}

SDL_Event WindowEvent(uint8_t what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

void Handle(std::initializer_list<SDL_Event> events) {
    for (const SDL_Event& event : events)
        platform::sdl::HandleEvent(event);
}

// Everything in the BIOS buffer, as ReadBiosKey hands it out.
std::vector<uint8_t> BiosCharacters() {
    std::vector<uint8_t> characters;
    while (platform::KeyWaiting())
        characters.push_back(platform::ReadBiosKey());
    return characters;
}

class SdlInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::ResetSharedState();
        platform::sdl::ReleaseHeldKeys();
        Received.clear();
    }
    void TearDown() override {
        platform::sdl::ReleaseHeldKeys();
        platform::ResetSharedState();
    }
    void StartPlay() { platform::SetInterruptVector(9, RecordingHandler); }
};

TEST_F(SdlInputTest, DuringPlayKeysReachTheGamesHandlerAsSet1Bytes) {
    StartPlay();
    Handle({Key(SDL_SCANCODE_UP, true), Key(SDL_SCANCODE_UP, false), Key(SDL_SCANCODE_KP_4, true),
            Key(SDL_SCANCODE_KP_4, true, KMOD_NONE, true), Key(SDL_SCANCODE_KP_4, false),
            Key(SDL_SCANCODE_ESCAPE, true)});
    // The repeat of a held key sends its make code again, as the keyboard's typematic does.
    EXPECT_EQ(Received, (std::vector<uint8_t>{0xE0, 0x48, 0xE0, 0xC8, 0x4B, 0x4B, 0xCB, 0x01}));
    EXPECT_EQ(platform::EndOfInterruptCount(), Received.size());
    EXPECT_FALSE(platform::KeyWaiting()) << "nothing pressed in play reaches the BIOS buffer";
}

TEST_F(SdlInputTest, DuringPlayTextAndBreakDoNotReachTheBios) {
    StartPlay();
    Handle({Text("p"), Key(SDL_SCANCODE_LCTRL, true, KMOD_LCTRL),
            Key(SDL_SCANCODE_PAUSE, true, KMOD_LCTRL)});
    EXPECT_EQ(Received, (std::vector<uint8_t>{0x1D, 0xE0, 0x46, 0xE0, 0xC6}));
    platform::ResetInterrupts(); // the BIOS's handler back in vector 9
    // No break was noted: the next key read gets the key, not the end of the program.
    Handle({Text("q")});
    EXPECT_EQ(BiosCharacters(), (std::vector<uint8_t>{'q'}));
}

TEST_F(SdlInputTest, ABoundKeyPlaysAndGoesOnWithAPausedGameAsTheKeyItStandsFor) {
    platform::SettingsReading reading = platform::ReadSettings("[keys]\nleft = A\n");
    ASSERT_EQ(reading.faults, std::vector<std::string>{});
    platform::sdl::ChangeSettings(reading.settings);
    StartPlay();
    Handle({Key(SDL_SCANCODE_P, true), Key(SDL_SCANCODE_P, false)});
    ASSERT_TRUE(platform::KeyPaused());
    Received.clear(); // P's release, which the game may see
    // The arrow bound away moves nothing and leaves the pause as it is.
    Handle({Key(SDL_SCANCODE_LEFT, true), Key(SDL_SCANCODE_LEFT, false)});
    EXPECT_TRUE(platform::KeyPaused());
    EXPECT_TRUE(Received.empty());
    Handle({Key(SDL_SCANCODE_A, true), Key(SDL_SCANCODE_A, false)});
    EXPECT_FALSE(platform::KeyPaused()) << "A stands for Left, which goes on";
    EXPECT_EQ(Received, (std::vector<uint8_t>{0xE0, 0x4B, 0xE0, 0xCB}));
    platform::sdl::ChangeSettings(platform::DefaultSettings());
}

TEST_F(SdlInputTest, LosingTheFocusReleasesEveryHeldKey) {
    StartPlay();
    Handle({Key(SDL_SCANCODE_LEFT, true), Key(SDL_SCANCODE_DOWN, true), Key(SDL_SCANCODE_A, true),
            Key(SDL_SCANCODE_A, false)});
    Received.clear();
    Handle({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
    // A was released already; Left and Down are now.
    EXPECT_EQ(Received, (std::vector<uint8_t>{0xE0, 0xCB, 0xE0, 0xD0}));
    Received.clear();
    Handle({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_TRUE(Received.empty()) << "released once only";
}

TEST_F(SdlInputTest, AKeyHeldThroughTheEndOfPlayTypesNothingUntilReleased) {
    platform::InterruptHandler bios = platform::GetInterruptVector(9);
    Handle({Text("p")}); // typed ahead on the title screen
    StartPlay();
    Handle({Key(SDL_SCANCODE_DOWN, true), Key(SDL_SCANCODE_DOWN, true, KMOD_NONE, true),
            Key(SDL_SCANCODE_A, true), Key(SDL_SCANCODE_UP, true), Key(SDL_SCANCODE_LEFT, true),
            Key(SDL_SCANCODE_LEFT, false)});
    platform::SetInterruptVector(9, bios); // the game ends with Down, A and Up still held
    // Their repeats, and the text that comes with a letter's, are dropped; so is a press that
    // SDL gives without the repeat mark.
    Handle({Key(SDL_SCANCODE_DOWN, true, KMOD_NONE, true), Key(SDL_SCANCODE_DOWN, true),
            Key(SDL_SCANCODE_A, true, KMOD_NONE, true), Text("a")});
    EXPECT_EQ(BiosCharacters(), (std::vector<uint8_t>{'p'})) << "the key typed ahead stays";
    // Other keys, and a fresh press after the release, type as always.
    Handle({Key(SDL_SCANCODE_LEFT, true), Key(SDL_SCANCODE_DOWN, false),
            Key(SDL_SCANCODE_DOWN, true), Key(SDL_SCANCODE_A, true, KMOD_NONE, true), Text("a"),
            Key(SDL_SCANCODE_A, false), Key(SDL_SCANCODE_A, true), Text("a")});
    EXPECT_EQ(BiosCharacters(), (std::vector<uint8_t>{0, 0x4B, 0, 0x50, 'a'}));
    // A key held on into the next game is the game's again: its repeats are its state.
    Received.clear();
    StartPlay();
    Handle({Key(SDL_SCANCODE_UP, true, KMOD_NONE, true)});
    EXPECT_EQ(Received, (std::vector<uint8_t>{0xE0, 0x48}));
}

TEST_F(SdlInputTest, FullScreenKeysAreThePlatformsOwn) {
    StartPlay();
    Handle({Key(SDL_SCANCODE_F11, true), Key(SDL_SCANCODE_F11, false),
            Key(SDL_SCANCODE_LALT, true, KMOD_LALT), Key(SDL_SCANCODE_RETURN, true, KMOD_LALT),
            Key(SDL_SCANCODE_RETURN, false, KMOD_LALT), Key(SDL_SCANCODE_LALT, false)});
    // Only Alt itself reaches the game; neither Enter nor F11 does, pressed or released.
    EXPECT_EQ(Received, (std::vector<uint8_t>{0x38, 0xB8}));
    platform::ResetInterrupts();
    Handle({Key(SDL_SCANCODE_F11, true), Key(SDL_SCANCODE_RETURN, true, KMOD_RALT)});
    EXPECT_TRUE(BiosCharacters().empty()) << "nor the menus";
}

TEST_F(SdlInputTest, MenuTextBecomesCodePage437) {
    struct Case {
        const char* utf8;
        std::vector<uint8_t> characters;
    };
    const Case cases[] = {
        {"\xC3\xA4\xC3\xB6\xC3\xBC", {0x84, 0x94, 0x81}}, // ä ö ü
        {"\xC3\x84\xC3\x96\xC3\x9C", {0x8E, 0x99, 0x9A}}, // Ä Ö Ü
        {"\xC3\x9F", {0xE1}},                             // ß
        {"\xCE\xB2", {0xE1}},                             // β, which many layouts type for ß
        {"Z\xC3\xA9!", {'Z', 0x82, '!'}},                 // é
        {"a\xE2\x82\xAC"
         "b",
         {'a', 'b'}},                           // the code page has no euro sign
        {"\xE2\x96\x91\xCF\x80", {0xB0, 0xE3}}, // ░ π
    };
    for (const Case& c : cases) {
        Handle({Text(c.utf8)});
        EXPECT_EQ(BiosCharacters(), c.characters) << c.utf8;
    }
}

TEST_F(SdlInputTest, MenuKeysWithoutACharacterComeAsZeroAndTheirScanCode) {
    Handle({Key(SDL_SCANCODE_DOWN, true), Key(SDL_SCANCODE_DOWN, false),
            Key(SDL_SCANCODE_PAGEDOWN, true), Key(SDL_SCANCODE_LALT, true, KMOD_LALT),
            Key(SDL_SCANCODE_F9, true, KMOD_LALT), Key(SDL_SCANCODE_RETURN, true),
            Key(SDL_SCANCODE_BACKSPACE, true), Key(SDL_SCANCODE_ESCAPE, true),
            Key(SDL_SCANCODE_TAB, true)});
    EXPECT_EQ(BiosCharacters(), (std::vector<uint8_t>{0, 0x50, 0, 0x51, 0, 0x70, 13, 8, 27, 9}));
}

TEST_F(SdlInputTest, EnterWithShiftIsEnter) {
    Handle({Key(SDL_SCANCODE_LSHIFT, true, KMOD_LSHIFT),
            Key(SDL_SCANCODE_RETURN, true, KMOD_LSHIFT),
            Key(SDL_SCANCODE_KP_ENTER, true, KMOD_RSHIFT)});
    EXPECT_EQ(BiosCharacters(), (std::vector<uint8_t>{13, 13}));
}

TEST_F(SdlInputTest, AltOrCtrlWithALetterGivesItsBiosWordOnce) {
    struct Case {
        const char* what;
        std::initializer_list<SDL_Event> events;
        std::vector<uint8_t> characters;
    };
    const Case cases[] = {
        // X11 sends the letter as text after Alt+letter; the BIOS gives 0 and the scan code.
        {"Alt+A with its text", {Key(SDL_SCANCODE_A, true, KMOD_LALT), Text("a")}, {0, 0x1E}},
        {"Alt+A without text", {Key(SDL_SCANCODE_A, true, KMOD_LALT)}, {0, 0x1E}},
        {"Alt+A, then B",
         {Key(SDL_SCANCODE_A, true, KMOD_LALT), Key(SDL_SCANCODE_B, true), Text("b")},
         {0, 0x1E, 'b'}},
        {"Shift+Alt+Q", {Key(SDL_SCANCODE_Q, true, KMOD_LALT | KMOD_LSHIFT), Text("Q")}, {0, 0x10}},
        {"Ctrl+P", {Key(SDL_SCANCODE_P, true, KMOD_LCTRL)}, {0x10}},
        // AltGr: the right Alt with a key that types another character on this layout.
        {"AltGr+Q on a German layout", {Key(SDL_SCANCODE_Q, true, KMOD_RALT), Text("@")}, {'@'}},
        {"AltGr+E, the euro sign",
         {Key(SDL_SCANCODE_E, true, KMOD_RALT), Text("\xE2\x82\xAC")},
         {}},
        {"right Alt+Q on a US layout",
         {Key(SDL_SCANCODE_Q, true, KMOD_RALT), Text("q")},
         {0, 0x10}},
    };
    for (const Case& c : cases) {
        Handle(c.events);
        EXPECT_EQ(BiosCharacters(), c.characters) << c.what;
    }
}

TEST_F(SdlInputTest, TheBufferHoldsFifteenKeys) {
    Handle({Text("abcdefghijklmnopq")});
    std::vector<uint8_t> characters = BiosCharacters();
    EXPECT_EQ(characters, (std::vector<uint8_t>{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j',
                                                'k', 'l', 'm', 'n', 'o'}));
}

int StepRuns = 0;
void CountingStep() {
    ++StepRuns;
}

TEST_F(SdlInputTest, CtrlBreakOnTheMenusEndsTheNextKeyRead) {
    Handle({Text("x"), Key(SDL_SCANCODE_PAUSE, true, KMOD_LCTRL)});
    StepRuns = 0;
    platform::ExitHook = CountingStep;
    try {
        platform::ReadBiosKey();
        FAIL() << "the key read did not end the program";
    } catch (const platform::ProgramEnd& end) {
        EXPECT_EQ(end.code, 255);
    }
    EXPECT_EQ(StepRuns, 1);
    EXPECT_FALSE(platform::KeyWaiting()) << "the buffer was emptied";
}

TEST_F(SdlInputTest, ClosingTheWindowEndsTheProgramThroughTheExitChain) {
    StepRuns = 0;
    platform::ExitHook = CountingStep;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    try {
        platform::sdl::HandleEvent(quit);
        FAIL() << "closing the window did not end the program";
    } catch (const platform::ProgramEnd& end) {
        EXPECT_EQ(end.code, 0);
    }
    EXPECT_EQ(StepRuns, 1);
}

} // namespace
