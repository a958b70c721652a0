#include "game/program.h"

#include "game/counters.h"
#include "game/pieces.h"
#include "game/play.h"
#include "graphics/font.h"
#include "graphics/pages.h"
#include "graphics/palette_tiles.h"
#include "platform/pc/random.h"
#include "platform/pc/system.h"
#include "scores/highscores.h"
#include "scores/title_menu.h"
#include "timing_input/keyboard.h"
#include "timing_input/last_key.h"
#include "timing_input/timer.h"

#include <cstring>

void LoadAssets() {
    // The best scores first, while the display is still in text mode, so that a file that
    // cannot be created is reported where it can be read.
    LoadOrCreateHighScores();
    EnterGraphicsMode();
    // One seed for the whole run, from the time of day as DOS gives it in CX:DX.
    uint8_t hour = 0, minute = 0, second = 0, hundredths = 0;
    platform::GetTimeOfDay(hour, minute, second, hundredths);
    platform::SeedRandom(static_cast<uint32_t>(hour) << 24 | static_cast<uint32_t>(minute) << 16 |
                         static_cast<uint32_t>(second) << 8 | hundredths);
    LoadPalette();
    LoadTiles();
    LoadFont("yellow.fnx");
}

void QuibboProgram() {
    InitDrawing();
    AllocateSecPage();
    InitKeyboard();
    CalibrateTimer();
    LoadAssets();
    // A game leaves 'P' or 13 in LastKey, so only Quit on the title screen ends the loop.
    do {
        ShowTitleMenu();
        if (LastKey == 'P') PlayGame();
    } while (LastKey != 'Q');
    // Only the normal end gives the earlier video mode back.
    LeaveGraphicsMode();
    platform::Halt(0);
}

void ResetProgramData() {
    std::memset(Playfield, 0, sizeof Playfield);
    PieceKind = PieceRotation = NextKind = 1;
    PieceX = 4;
    PieceY = -3;
    Score = ShownScore = 0;
    Level = 0;
    LinesCleared = 0;
    FallDelay = 30;
    FallCounter = 0;
    InputDelay = 0;
    GameOverFlag = false;
    std::memset(HighScoreTable, 0, sizeof HighScoreTable);
    std::memset(FontGlyphs, 0, sizeof FontGlyphs);
    std::memset(PaletteTable, 0, sizeof PaletteTable);
    std::memset(TileSet, 0, sizeof TileSet);
    SecPage = 0;
    SecPageBlock = {0, 0};
    DrawTarget = ScreenPage;
    GraphicsActive = 0;
    SavedVideoMode = 0;
    for (volatile uint8_t& key : KeyState)
        key = 0;
    KeyboardHandlerInstalled = 0;
    SavedKeyboardVector = nullptr;
    PreviousExitStep = nullptr;
    LastKey = 0;
    TimerMark = TimerNow = {0, 0};
    TimerOverhead = 0;
}
