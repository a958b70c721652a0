/*
 * Runs one game from the composed screen to name entry. Setup resets the shared piece, counter and
 * score variables, then a loop repeats one frame until Esc is held or the game-over flag is set.
 * In a frame the keys act first, then the fall counter may drop the piece one row; a piece that
 * cannot drop is locked, full rows are cleared and the next kind enters.
 */
#include "game/play.h"

#include "game/counters.h"
#include "game/line_clear.h"
#include "game/pieces.h"
#include "graphics/font.h"
#include "graphics/pages.h"
#include "graphics/picture.h"
#include "graphics/primitives.h"
#include "platform/pc/random.h"
#include "scores/name_entry.h"
#include "timing_input/keyboard.h"
#include "timing_input/timer.h"

uint8_t FallCounter = 0;
uint16_t InputDelay = 0;
bool GameOverFlag = false;

namespace {

// Scan codes of the keys that play reads.
constexpr uint8_t EscCode = 0x01;
constexpr uint8_t UpCode = 0x48;
constexpr uint8_t LeftCode = 0x4B;
constexpr uint8_t RightCode = 0x4D;
constexpr uint8_t DownCode = 0x50;

constexpr uint8_t FrameColour = 15;
constexpr uint8_t BlackColour = 0;

bool Held(uint8_t code) {
    return KeyState[code] != 0;
}

uint8_t RandomKind() {
    return static_cast<uint8_t>(platform::RandomBelow(7) + 1);
}

void ComposePlayScreen() {
    DrawTarget = SecPage;
    LoadPicture(0, 0, "hint1.vpc");
    for (int col = 1; col <= PlayfieldColumns; ++col)
        for (int row = PlayfieldTopRow; row <= PlayfieldBottomRow; ++row)
            PlayfieldCell(col, row) = EmptyCell;
    DrawLine(114, 0, 114, 190, FrameColour);
    DrawLine(205, 0, 205, 190, FrameColour);
    DrawLine(114, 190, 205, 190, FrameColour);
    // This is exactly the visible well in cells of 10 pixels: 9 columns span x 115 to 204 and 19
    // rows span y 0 to 189, with the frame lines just outside.
    FillRect(115, 0, 204, 189, BlackColour);
    DrawText(230, 10, "Score:");
    DrawText(230, 40, "Level:");
    DrawText(230, 70, "Lines:");
    FillRect(26, 16, 75, 65, BlackColour);
    DrawLine(25, 15, 76, 15, FrameColour);
    DrawLine(76, 15, 76, 66, FrameColour);
    DrawLine(76, 66, 25, 66, FrameColour);
    DrawLine(25, 66, 25, 15, FrameColour);
    DrawTarget = ScreenPage;
    CopyRect(0, 0, 319, 199, SecPage, ScreenPage);
}

void StartGame() {
    ComposePlayScreen();
    SaveCounterBackground(ScoreCounterY);
    SaveCounterBackground(LevelCounterY);
    SaveCounterBackground(LinesCounterY);
    DrawText(ScoreCounterX, ScoreCounterY, "000000");
    DrawText(LevelCounterX, LevelCounterY, "00");
    DrawText(LinesCounterX, LinesCounterY, "000");
    PieceKind = RandomKind();
    NextKind = RandomKind();
    DrawNextPiece();
    FallDelay = 30;
    Score = 0;
    ShownScore = 0;
    Level = 0;
    PieceX = 4;
    PieceY = -3;
    FallCounter = 0;
    PieceRotation = 1;
    LinesCleared = 0;
    InputDelay = 0;
    GameOverFlag = false;
    // Puts nothing on the display yet: a box at row -3 covers rows -3 to 0, all in the hidden
    // zone.
    DrawPiece();
    InstallKeyboardHandler();
}

// Moves or turns the falling piece: erased at the old place, drawn at the new one.
void PlacePiece(int8_t x, uint8_t rotation) {
    // Must come before the assignments, since ErasePiece finds the cells through PieceX and
    // PieceRotation.
    ErasePiece();
    PieceX = x;
    PieceRotation = rotation;
    DrawPiece();
}

void ReadMovementKeys() {
    if (Held(LeftCode) && !Held(RightCode) &&
        PieceFits(static_cast<int8_t>(PieceX - 1), PieceY, PieceRotation)) {
        PlacePiece(static_cast<int8_t>(PieceX - 1), PieceRotation);
        // The next four frames skip the keys, so a held key moves the piece every fifth frame. A
        // blocked move leaves the delay at 0 and is tried again in the next frame.
        InputDelay = 4;
    }
    if (Held(RightCode) && !Held(LeftCode) &&
        PieceFits(static_cast<int8_t>(PieceX + 1), PieceY, PieceRotation)) {
        PlacePiece(static_cast<int8_t>(PieceX + 1), PieceRotation);
        InputDelay = 4;
    }
    if (Held(UpCode)) {
        // Rotations step downwards; the square, with one rotation, turns into itself.
        uint8_t rotation = static_cast<uint8_t>(PieceRotation - 1);
        if (rotation == 0) rotation = RotationCount[PieceKind - 1];
        if (PieceFits(PieceX, PieceY, rotation)) {
            PlacePiece(PieceX, rotation);
            InputDelay = 8;
        }
    }
}

// The piece could not fall: its cells go into the well, hidden ones too, and the next enters.
void LockPiece() {
    for (uint8_t dx = 1; dx <= 4; ++dx)
        for (uint8_t dy = 1; dy <= 4; ++dy) {
            uint8_t tile = ShapeCell(PieceKind, PieceRotation, dx, dy);
            if (tile != 0) PlayfieldCell(PieceX + dx - 1, PieceY + dy - 1) = tile;
        }
    // The cells must be in the well before full rows are looked for. A negative row wraps in the
    // cast: -3 is passed as 253.
    ClearFullRows(static_cast<uint8_t>(PieceY));
    AddToScore(10);
    // The top of the box counts, even where it is empty: kind 5 in rotation 1 locked at PieceY 0
    // has its blocks in row 2 and still ends the game.
    if (PieceY < 1) {
        GameOverFlag = true;
        return;
    }
    // The new piece is neither tested nor drawn: it shows once it falls into the well.
    PieceX = 4;
    PieceY = -3;
    PieceKind = NextKind;
    NextKind = RandomKind();
    DrawNextPiece();
    PieceRotation = 1;
}

void RunFrame() {
    MarkTime();
    ++FallCounter;
    if (Held(DownCode)) {
        FallCounter = static_cast<uint8_t>(FallCounter + 4);
        // With Down the counter gains 5 a frame, so a delay of 30 takes 6 frames. The cap is
        // needed because the fall test asks for equality: with a delay of 28, a step from 25 to 30
        // would miss it.
        if (FallCounter > FallDelay) FallCounter = FallDelay;
    }
    if (InputDelay != 0)
        --InputDelay;
    else
        ReadMovementKeys();
    if (FallCounter == FallDelay) {
        FallCounter = 0;
        if (PieceFits(PieceX, static_cast<int8_t>(PieceY + 1), PieceRotation)) {
            ErasePiece();
            ++PieceY;
            DrawPiece();
        } else {
            LockPiece();
        }
    }
    if (Score != ShownScore) {
        ShownScore = Score;
        ShowCounter(Score, ScoreDigits, ScoreCounterX, ScoreCounterY);
    }
    WaitUntilElapsed(FrameUnits);
}

} // namespace

void PlayGame() {
    StartGame();
    // Esc and the end of the game are looked at only after the frame's wait.
    do
        RunFrame();
    while (!Held(EscCode) && !GameOverFlag);
    RemoveKeyboardHandler();
    EnterHighScoreName();
}
