/*
 * Lets a bot play whole games on the headless machine and checks the game's state at every frame.
 * RunSoak prepares the machine and hooks OnIdle into the idle wait; PlayGame then runs as usual,
 * and each frame wait inside it calls back to check the frame and let the bot press keys. The
 * state kept between frames is global because the callback receives only the length of the wait,
 * and it has to be reset before each game. StartSmartBot and SmartBotFrame offer the planning bot
 * alone to a caller that steps the frames itself, in that order.
 */
#include "soak.h"

#include "game/counters.h"
#include "game/pieces.h"
#include "game/play.h"
#include "graphics/font.h"
#include "graphics/pages.h"
#include "graphics/palette_tiles.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/host/keys.h"
#include "platform/pc/random.h"
#include "platform/pc/system.h"
#include "scores/highscores.h"
#include "timing_input/keyboard.h"
#include "timing_input/timer.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace {

SoakSettings Settings;
SoakFigures Figures;

// The state of the last frame looked at, to tell what changed.
int32_t LastScore = 0;
uint16_t LastLines = 0;
uint32_t Rng = 1;

// The bots draw from this xorshift generator and not from the game's own, so their choices do not
// disturb the random numbers the game sees, and a seed gives the same draws again.
uint32_t NextRandom() {
    Rng ^= Rng << 13;
    Rng ^= Rng >> 17;
    Rng ^= Rng << 5;
    return Rng;
}

void Violation(const char* what) {
    // Every violation is counted, but only the first is put into words, as later ones often follow
    // from it. Figures.games holds finished games, hence the + 1 for the one in play.
    if (Figures.violations++ == 0) {
        char line[256];
        std::snprintf(line, sizeof line, "game %llu frame %llu: %s",
                      static_cast<unsigned long long>(Figures.games + 1),
                      static_cast<unsigned long long>(Figures.frames), what);
        Figures.firstViolation = line;
    }
}

// Points for the rows one lock clears, on top of the 10 for the lock itself: two rows make 110 in
// all. One piece spans at most four rows, so anything above has no entry.
int32_t RowPoints(uint16_t rows) {
    static const int32_t Points[5] = {0, 50, 100, 200, 500};
    return rows <= 4 ? Points[rows] : -1;
}

// The tile the screen must show at a well cell: the falling piece's, or the board's.
uint8_t ExpectedTile(int col, int row) {
    // The piece's box is 4 by 4 and counted from 1: with PieceX at 4, column 4 is dx 1 and column
    // 7 is dx 4.
    int dx = col - PieceX + 1, dy = row - PieceY + 1;
    if (dx >= 1 && dx <= 4 && dy >= 1 && dy <= 4) {
        uint8_t tile =
            ShapeCell(PieceKind, PieceRotation, static_cast<uint8_t>(dx), static_cast<uint8_t>(dy));
        if (tile != 0) return tile;
    }
    return PlayfieldCell(col, row);
}

// Ten bytes compared as two words: cheap enough for every cell of every frame.
bool SameTenBytes(const uint8_t* a, const uint8_t* b) {
    uint64_t a8, b8;
    uint16_t a2, b2;
    std::memcpy(&a8, a, 8);
    std::memcpy(&b8, b, 8);
    std::memcpy(&a2, a + 8, 2);
    std::memcpy(&b2, b + 8, 2);
    return a8 == b8 && a2 == b2;
}

void CheckScreen() {
    const uint8_t* screen = PageBytes(ScreenPage);
    for (int col = 1; col <= 9; ++col)
        for (int row = 1; row <= 19; ++row) {
            const SpriteImage& tile = TileSet[ExpectedTile(col, row)];
            // Cells are 10 pixels wide and high. Column 1, row 1 starts at x 115, y 0, and row 19
            // ends at y 189. The rows above 1 have no place on the screen.
            int x = col * 10 + 105, y = row * 10 - 10;
            for (int py = 0; py < 10; ++py)
                if (!SameTenBytes(screen + (y + py) * 320 + x, tile.pixels + py * 10)) {
                    Violation("the screen does not show the well");
                    // One wrong frame counts once, however many cells differ.
                    return;
                }
        }
}

void CheckWell() {
    // The piece is required to fit only while the game is running; once it is over, this is not
    // asked.
    if (!GameOverFlag && !PieceFits(PieceX, PieceY, PieceRotation))
        Violation("the falling piece does not fit where it is");
    for (int col = 1; col <= 9; ++col)
        for (int row = -4; row <= 19; ++row) {
            uint8_t cell = PlayfieldCell(col, row);
            if (cell < 1 || cell > 8) Violation("a cell holds a value outside 1 to 8");
        }
}

// Counts the frame, and checks it unless only the play is wanted.
void CheckFrame() {
    ++Figures.frames;
    if (Settings.checks) CheckWell();
    int32_t scored = Score - LastScore;
    uint16_t cleared = static_cast<uint16_t>(LinesCleared - LastLines);
    if (scored != 0 || cleared != 0) {
        // Any change in score or lines is taken as exactly one lock, so the two must agree: one
        // row cleared has to bring 60.
        if (scored != 10 + RowPoints(cleared)) Violation("the score does not follow the locks");
        ++Figures.locks;
        Figures.lines += cleared;
    }
    LastScore = Score;
    LastLines = LinesCleared;
    // The expected level is cut to a byte like Level itself, so the two still agree after 2560
    // lines.
    if (Level != static_cast<uint8_t>(LinesCleared / 10)) Violation("Level is not lines / 10");
    uint32_t rises = LinesCleared / 10;
    // The delay starts at 30 and loses one for every ten lines, down to 1 at 290 lines, where it
    // stays.
    uint8_t delay = static_cast<uint8_t>(rises >= 29 ? 1 : 30 - rises);
    if (FallDelay != delay) Violation("FallDelay does not follow the level");
    if (DrawTarget != ScreenPage) Violation("DrawTarget is not the screen");
    if (Level > Figures.highestLevel) Figures.highestLevel = Level;
    if (Settings.checks) CheckScreen();
}

// --- the bots ------------------------------------------------------------------------------

const platform::KeyInfo* Keys[4];
bool Down[4] = {};

void SetKey(int index, bool pressed) {
    // Only changes are scheduled, so the bots may state what they want on every frame without
    // filling the event queue. The event lies one unit ahead of the present time.
    if (Down[index] == pressed) return;
    Down[index] = pressed;
    platform::headless::ScheduleKey(platform::headless::Now() + 1, *Keys[index], 0, pressed);
}

void RandomBot() {
    // Now and then a key changes: pressed or released, so holds of every length happen.
    if (NextRandom() % 4 != 0) return;
    int key = static_cast<int>(NextRandom() % 4);
    SetKey(key, !Down[key]);
}

// The smart bot picks, for every new piece, the rotation and column that leave the well
// lowest and with fewest holes, then steers there and drops.
uint8_t TargetRotation = 1;
int8_t TargetX = 4;
uint8_t PlannedKind = 0;
// 127 is no row a piece can be on, so the first piece of a game counts as new.
int8_t LastPieceY = 127;

bool FitsOn(const uint8_t board[9][24], uint8_t kind, uint8_t rotation, int x, int y) {
    for (uint8_t dx = 1; dx <= 4; ++dx)
        for (uint8_t dy = 1; dy <= 4; ++dy) {
            if (ShapeCell(kind, rotation, dx, dy) == 0) continue;
            int col = x + dx - 1, row = y + dy - 1;
            if (row > 19 || col < 1 || col > 9) return false;
            // Cells above row 1 are tested against the walls only. The board index is the row plus
            // 4, as its rows start at -4.
            if (row >= 1 && board[col - 1][row + 4] != EmptyCell) return false;
        }
    return true;
}

// Higher is better. Full rows earn points but stay in the board while heights are measured: a
// single full row on an empty well gives 0.76 - 0.51 * 9 = -3.83.
double Evaluate(const uint8_t board[9][24]) {
    int lines = 0, holes = 0, heights[9];
    for (int row = 1; row <= 19; ++row) {
        bool full = true;
        for (int col = 0; col < 9; ++col)
            full = full && board[col][row + 4] != EmptyCell;
        lines += full;
    }
    for (int col = 0; col < 9; ++col) {
        heights[col] = 0;
        for (int row = 1; row <= 19; ++row)
            if (board[col][row + 4] != EmptyCell) {
                // Going down from the top, the first filled cell sets the height, 1 for row 19.
                // Every empty cell after it is covered and counts as a hole.
                if (heights[col] == 0) heights[col] = 20 - row;
            } else if (heights[col] != 0) {
                ++holes;
            }
    }
    int total = 0, bumps = 0;
    for (int col = 0; col < 9; ++col) {
        total += heights[col];
        if (col > 0)
            bumps += heights[col] > heights[col - 1] ? heights[col] - heights[col - 1]
                                                     : heights[col - 1] - heights[col];
    }
    return 0.76 * lines - 0.51 * total - 0.36 * holes * 2 - 0.18 * bumps;
}

// Tries each rotation at each column from the piece's present row, drops it as far as it goes in a
// copy of the board and rates the result. Moves on the way down, such as sliding under an
// overhang, are not considered. If nothing fits, the previous target stays.
void PlanPiece() {
    double best = -1e9;
    for (uint8_t rotation = 1; rotation <= RotationCount[PieceKind - 1]; ++rotation)
        for (int x = -1; x <= 8; ++x) {
            if (!FitsOn(Playfield, PieceKind, rotation, x, PieceY)) continue;
            int y = PieceY;
            while (FitsOn(Playfield, PieceKind, rotation, x, y + 1))
                ++y;
            uint8_t board[9][24];
            std::memcpy(board, Playfield, sizeof board);
            for (uint8_t dx = 1; dx <= 4; ++dx)
                for (uint8_t dy = 1; dy <= 4; ++dy)
                    if (uint8_t tile = ShapeCell(PieceKind, rotation, dx, dy))
                        if (y + dy - 1 >= -4) board[x + dx - 2][y + dy - 1 + 4] = tile;
            // The random part is below 0.01 and decides between equal placings, so games with
            // different seeds drift apart.
            double value = Evaluate(board) + (NextRandom() % 100) * 1e-4;
            if (value > best) {
                best = value;
                TargetRotation = rotation;
                TargetX = static_cast<int8_t>(x);
            }
        }
    PlannedKind = PieceKind;
}

void SmartBot() {
    // A piece is new when it arrives at row -3, or when the kind changes while the row is still
    // -3. Planning once per piece keeps the target fixed while the bot steers to it.
    bool newPiece = PieceY == -3 && (LastPieceY != -3 || PlannedKind != PieceKind);
    LastPieceY = PieceY;
    if (newPiece) PlanPiece();
    // Keys are pressed for one frame at a time, so each press is seen once.
    bool turn = PieceRotation != TargetRotation;
    bool left = !turn && PieceX > TargetX;
    bool right = !turn && PieceX < TargetX;
    // A steering key that is down is let go on the next frame, so three columns take three
    // presses. Down instead stays held for as long as rotation and column are right.
    SetKey(0, !Down[0] && left);
    SetKey(1, !Down[1] && right);
    SetKey(2, !Down[2] && turn);
    SetKey(3, !turn && !left && !right);
}

void OnIdle(int32_t units) {
    // Only the frame waits of play: the line-clear waits are longer, and between games the
    // keyboard is the BIOS's.
    if (!platform::GameOwnsKeyboard() || units > FrameUnits) return;
    CheckFrame();
    if (Settings.smart)
        SmartBot();
    else
        RandomBot();
}

void WriteBackground() {
    // A plain background picture: the soak checks the well, not the art.
    FILE* file = std::fopen("hint1.vpc", "wb");
    // The file is a header of two 16-bit numbers, width and height, followed by 320 * 200 bytes,
    // all zero here.
    uint16_t size[2] = {320, 200};
    std::fwrite(size, 2, 2, file);
    static uint8_t pixels[64000];
    std::fwrite(pixels, 1, sizeof pixels, file);
    std::fclose(file);
}

void PrepareMachine() {
    platform::headless::Reset();
    WriteBackground();
    InitDrawing();
    AllocateSecPage();
    InitKeyboard();
    CalibrateTimer();
    // No score reaches the list, so no game asks for a name.
    static const uint8_t noName[1] = {0};
    // Filling every place with the largest possible score keeps a game's result from getting onto
    // the list, where asking for a name would wait for typing the bots never do.
    for (uint8_t place = 1; place <= HighScorePlaces; ++place)
        SetScoreEntry(HighScoreTable, place, noName, 0, INT32_MAX);
    EnterGraphicsMode();
    // Tiles that differ in every pixel, so the screen check tells each from the others; the
    // empty tile is colour 0 like the well it is drawn into.
    for (uint8_t tile = 1; tile <= TileCount; ++tile) {
        TileSet[tile].width = TileSet[tile].height = 10;
        for (int i = 0; i < 100; ++i)
            TileSet[tile].pixels[i] = tile == 1 ? 0 : static_cast<uint8_t>(tile * 11 + i);
    }
    for (uint8_t n = 1; n <= FontGlyphCount; ++n) {
        FontGlyphs[n].width = 7;
        FontGlyphs[n].height = 9;
        std::memset(FontGlyphs[n].pixels, n, 63);
    }
    platform::SeedRandom(Settings.seed);
    // The multiplication, which wraps at 32 bits, spreads neighbouring seeds far apart, so that
    // runs with seeds 1 and 2 do not begin with similar draws.
    Rng = Settings.seed * 2654435761u + 1;
    Keys[0] = platform::FindKey("Left");
    Keys[1] = platform::FindKey("Right");
    Keys[2] = platform::FindKey("Up");
    Keys[3] = platform::FindKey("Down");
    // The observer goes in last, so nothing in the preparation can be counted as a frame.
    platform::headless::SetIdleObserver(OnIdle);
}

} // namespace

// Has to be called before the first SmartBotFrame, as it looks up the keys SetKey uses. It also
// forgets the last piece, so the next one at the starting row is planned afresh.
void StartSmartBot(uint32_t seed) {
    Rng = seed * 2654435761u + 1;
    Keys[0] = platform::FindKey("Left");
    Keys[1] = platform::FindKey("Right");
    Keys[2] = platform::FindKey("Up");
    Keys[3] = platform::FindKey("Down");
    for (bool& down : Down)
        down = false;
    LastPieceY = 127;
    PlannedKind = 0;
}

void SmartBotFrame() {
    SmartBot();
}

SoakFigures RunSoak(const SoakSettings& settings) {
    Settings = settings;
    Figures = SoakFigures{};
    PrepareMachine();
    for (uint32_t game = 0; game < settings.games; ++game) {
        // The score and the line count are compared with the frame before. Left over from the last
        // game, they would make the first frame of the next look like an impossible lock.
        LastScore = 0;
        LastLines = 0;
        LastPieceY = 127;
        PlannedKind = 0;
        for (bool& down : Down)
            down = false;
        PlayGame();
        ++Figures.games;
    }
    // Taken out again so that later idle waits on this machine are neither checked nor played by
    // the bot.
    platform::headless::SetIdleObserver(nullptr);
    return Figures;
}
