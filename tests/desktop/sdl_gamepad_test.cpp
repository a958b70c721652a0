// Gamepads on the desktop: what each control means in play, on the title screen and in name
// entry, and a whole game played with a virtual pad of SDL's in a window of SDL's offscreen
// driver, from the title screen through a game and name entry back to Quit.
#include "game/counters.h"
#include "game/pieces.h"
#include "game/program.h"
#include "platform/host/pause_keys.h"
#include "platform/pc/interrupts.h"
#include "platform/pc/system.h"
#include "platform/sdl/sdl_gamepad.h"
#include "platform/sdl/sdl_settings.h"
#include "platform/sdl/sdl_video.h"
#include "scores/highscores.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using platform::sdl::PadContext;
using platform::sdl::PadControl;

TEST(SdlGamepad, EachControlMeansItsKeyWhereTheGameIs) {
    struct Case {
        PadControl control;
        SDL_Scancode play;
        uint16_t title, nameEntry;
    };
    const Case cases[] = {
        {PadControl::DpadLeft, SDL_SCANCODE_LEFT, 0, 0},
        {PadControl::StickLeft, SDL_SCANCODE_LEFT, 0, 0},
        {PadControl::DpadRight, SDL_SCANCODE_RIGHT, 0, 0},
        {PadControl::StickRight, SDL_SCANCODE_RIGHT, 0, 0},
        {PadControl::DpadUp, SDL_SCANCODE_UP, 0, 0},
        {PadControl::StickUp, SDL_SCANCODE_UP, 0, 0},
        {PadControl::South, SDL_SCANCODE_UP, 0, 0},
        {PadControl::DpadDown, SDL_SCANCODE_DOWN, 0, 0},
        {PadControl::StickDown, SDL_SCANCODE_DOWN, 0, 0},
        {PadControl::East, SDL_SCANCODE_DOWN, 0, 0},
        // P and Q, Enter and Backspace as the keyboard's own keys give them.
        {PadControl::Start, SDL_SCANCODE_UNKNOWN, 0x1970, 0x1C0D},
        {PadControl::Back, SDL_SCANCODE_ESCAPE, 0x1071, 0x0E08},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.control));
        EXPECT_EQ(platform::sdl::PlayKeyFor(c.control), c.play);
        EXPECT_EQ(platform::sdl::MenuWordFor(c.control, PadContext::Title), c.title);
        EXPECT_EQ(platform::sdl::MenuWordFor(c.control, PadContext::NameEntry), c.nameEntry);
        EXPECT_EQ(platform::sdl::MenuWordFor(c.control, PadContext::Play), 0);
    }
}

TEST(SdlGamepad, ThePlayersPadBindingsDecideWhatAButtonHolds) {
    platform::SettingsReading reading =
        platform::ReadSettings("[pad]\nturn = dpup, x\ndrop = dpdown, leftshoulder\n");
    ASSERT_EQ(reading.faults, std::vector<std::string>{});
    platform::sdl::ChangeSettings(reading.settings);
    EXPECT_EQ(platform::sdl::PlayKeyFor(PadControl::West), SDL_SCANCODE_UP);
    EXPECT_EQ(platform::sdl::PlayKeyFor(PadControl::StickUp), SDL_SCANCODE_UP);
    EXPECT_EQ(platform::sdl::PlayKeyFor(PadControl::LeftShoulder), SDL_SCANCODE_DOWN);
    EXPECT_EQ(platform::sdl::PlayKeyFor(PadControl::South), SDL_SCANCODE_UNKNOWN);
    EXPECT_EQ(platform::sdl::PlayKeyFor(PadControl::East), SDL_SCANCODE_UNKNOWN);
    platform::sdl::ChangeSettings(platform::DefaultSettings());
}

// Drives the virtual pad from a thread of its own while the program runs on the test's thread,
// as a player's hands would: each step waits for what the screen would show.
class Player {
  public:
    explicit Player(SDL_Joystick* pad) : pad(pad) {}
    void Use(SDL_Joystick* other) { pad = other; }

    // Waits up to five seconds for the condition; false when it never came.
    bool WaitFor(const std::function<bool()>& condition) {
        for (int i = 0; i < 500; ++i) {
            if (condition()) return true;
            Sleep(10);
        }
        return false;
    }
    void Button(SDL_GameControllerButton button, int milliseconds = 100) {
        SDL_JoystickSetVirtualButton(pad, button, SDL_PRESSED);
        Sleep(milliseconds);
        SDL_JoystickSetVirtualButton(pad, button, SDL_RELEASED);
        Sleep(100);
    }
    static void Sleep(int milliseconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }

  private:
    SDL_Joystick* pad;
};

bool InPlay() {
    return platform::sdl::PadContextNow() == PadContext::Play;
}

TEST(SdlGamepad, AVirtualPadPlaysAWholeGame) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    // The offscreen window never has the focus, without which SDL holds back a pad's events.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    // A folder of this run's own: other runs of the tests may play beside it.
    std::filesystem::path folder =
        testing::TempDir() + "quibbo-gamepad-" + std::to_string(getpid());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const char* name : {"klotzo.pal", "lev.dat", "yellow.fnx", "hint1.vpc", "klotzo.vpc"})
        std::filesystem::copy_file(std::filesystem::path(QUIBBO_BINARY_DIR) / "data" / name,
                                   folder / name);
    // A list of ten empty lines at 0 points, so that any score earns a line.
    std::ofstream(folder / "scores.hgh", std::ios::binary) << std::string(250, '\0');
    std::filesystem::current_path(folder);

    // The pad is plugged in before the program starts: it arrives with SDL's first events.
    ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                           SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(device));
    SDL_Joystick* pad = SDL_JoystickOpen(device); // the one in the player's hands
    ASSERT_NE(pad, nullptr);

    std::atomic<bool> failed{false};
    std::vector<std::string> faults;
    int32_t scoreAtEnd = -1;
    std::thread hands([&] {
        Player player(pad);
        auto check = [&](bool ok, const char* what) {
            if (!ok && !failed.exchange(true)) faults.push_back(what);
            return ok;
        };
        auto run = [&] {
            if (!check(player.WaitFor([] { return platform::sdl::DisplayOpen(); }),
                       "the window opened"))
                return;
            Player::Sleep(300);
            player.Button(SDL_CONTROLLER_BUTTON_START);
            if (!check(player.WaitFor(InPlay), "Start played")) return;
            Player::Sleep(300);
            // Each control is held until the piece shows it, as a player holds a key.
            int8_t column = PieceX;
            SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_PRESSED);
            check(player.WaitFor([&] { return PieceX < column; }), "the D-pad moved it left");
            SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_RELEASED);
            Player::Sleep(150);
            column = PieceX;
            SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 30000);
            check(player.WaitFor([&] { return PieceX > column; }), "the stick moved it right");
            // Let back to two fifths of the way, a worn stick's rest, it still holds Right; only
            // well inside the middle does it let go, and the same two fifths from the middle
            // hold nothing.
            SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 13000);
            column = PieceX;
            check(player.WaitFor([&] { return PieceX > column; }),
                  "the stick let back a little still holds Right");
            SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 5000);
            Player::Sleep(150);
            SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 13000);
            column = PieceX;
            Player::Sleep(300);
            check(PieceX == column, "the stick pushed two fifths from the middle holds nothing");
            SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
            // Back to the middle of the well, where every piece can turn.
            SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_PRESSED);
            check(player.WaitFor([&] { return PieceX <= 4; }), "the D-pad took it back left");
            SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_RELEASED);
            Player::Sleep(150);
            // Start pauses the game, as P does: the piece stands still until a control of the
            // game's goes on.
            player.Button(SDL_CONTROLLER_BUTTON_START);
            if (!check(player.WaitFor([] { return platform::KeyPaused(); }), "Start paused"))
                return;
            int8_t row = PieceY;
            Player::Sleep(800); // two rows of falling, were the game running
            check(PieceY == row && platform::KeyPaused(), "the paused piece stood still");
            player.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
            check(player.WaitFor([] { return !platform::KeyPaused(); }), "the D-pad went on");
            // The square has nothing to turn.
            if (RotationCount[PieceKind - 1] > 1) {
                uint8_t rotation = PieceRotation;
                SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
                check(player.WaitFor([&] { return PieceRotation != rotation; }), "A turned it");
                SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
                Player::Sleep(150);
            }

            // A second pad plugged in during the game; the first pulled out while it holds
            // Right lets Right go.
            int second =
                SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
            SDL_Joystick* other = second >= 0 ? SDL_JoystickOpen(second) : nullptr;
            if (!check(other != nullptr, "a second pad plugged in")) return;
            column = PieceX;
            SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_PRESSED);
            check(player.WaitFor([&] { return PieceX > column; }), "the first pad holds Right");
            SDL_JoystickClose(pad);
            SDL_JoystickDetachVirtual(device);
            Player::Sleep(100);
            column = PieceX;
            Player::Sleep(300);
            check(PieceX == column, "pulling the pad out let Right go");
            pad = other;
            player.Use(other);
            // B drops the piece until it locks and the next one comes in at the top.
            SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, SDL_PRESSED);
            check(player.WaitFor([] { return Score > 0; }), "B dropped the piece onto the floor");
            SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, SDL_RELEASED);
            Player::Sleep(100);
            scoreAtEnd = Score;
            player.Button(SDL_CONTROLLER_BUTTON_BACK);
            if (!check(player.WaitFor(
                           [] { return platform::sdl::PadContextNow() == PadContext::NameEntry; }),
                       "Back ended the game and name entry asks for keys"))
                return;
            player.Button(SDL_CONTROLLER_BUTTON_START);
            if (!check(player.WaitFor(
                           [] { return platform::sdl::PadContextNow() == PadContext::Title; }),
                       "Start entered the name and the title screen reads keys"))
                return;
            player.Button(SDL_CONTROLLER_BUTTON_BACK);
        };
        run();
        if (failed) {
            // The program must end all the same: as when the window is closed.
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    });
    int code = platform::RunProgram(QuibboProgram);
    hands.join();
    SDL_JoystickClose(pad);
    platform::sdl::StopVideo();
    for (const std::string& fault : faults)
        ADD_FAILURE() << "not so: " << fault;
    EXPECT_EQ(code, 0);
    ASSERT_FALSE(failed);

    // Back on the title screen was Quit, after the list was saved with the game's score on top.
    HighScoreList saved{};
    ASSERT_TRUE(LoadHighScores(saved, HighScoreFileName));
    EXPECT_GE(scoreAtEnd, 10);
    EXPECT_EQ(EntryScore(saved[0]), scoreAtEnd);
    EXPECT_EQ(EntryNameLength(saved[0]), 0);
    std::filesystem::current_path(testing::TempDir());
    std::filesystem::remove_all(folder);
}

} // namespace
