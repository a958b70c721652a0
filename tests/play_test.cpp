// Whole games on the headless machine, with scripted pieces and held keys, observed frame by
// frame through the game's state and the screen.
#include "game/counters.h"
#include "game/line_clear.h"
#include "game/pieces.h"
#include "game/play.h"
#include "game_fixture.h"
#include "graphics/pages.h"
#include "platform/backend.h"
#include "platform/pc/keyboard.h"
#include "scores/highscores.h"
#include "timing_input/keyboard.h"
#include "timing_input/timer.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// What a frame leaves behind.
struct Snapshot {
    uint8_t kind;
    uint8_t rotation;
    int8_t x;
    int8_t y;
    uint16_t inputDelay;
    int32_t score;
};

class PlayTest : public GameTest {
  protected:
    // Plays from a fresh machine with these pieces and keys and stops after `frames` frames;
    // false when the game ended before.
    bool PlayFrames(const std::vector<uint8_t>& kinds, const std::vector<HeldKey>& keys,
                    int frames) {
        Restart();
        platform::headless::SetPieceKinds(kinds.data(), static_cast<uint16_t>(kinds.size()));
        ScheduleHeld(keys.data(), keys.size(), framePeriod);
        platform::headless::StopAt(InWaitOf(frames, framePeriod));
        return RunUntilEnd(PlayGame) == platform::headless::StoppedExitCode;
    }

    // The state after every frame from 1 to `frames`, one run each.
    std::vector<Snapshot> Trace(const std::vector<uint8_t>& kinds, const std::vector<HeldKey>& keys,
                                int frames) {
        std::vector<Snapshot> trace;
        for (int frame = 1; frame <= frames; ++frame) {
            EXPECT_TRUE(PlayFrames(kinds, keys, frame)) << "the game ended at frame " << frame;
            trace.push_back(Snapshot{PieceKind, PieceRotation, PieceX, PieceY, InputDelay, Score});
        }
        return trace;
    }
};

// The frames in which a value of the trace changed, frame 0 being the start of the game.
std::vector<int> ChangesOf(const std::vector<Snapshot>& trace, int (*value)(const Snapshot&),
                           int startValue) {
    std::vector<int> frames;
    int previous = startValue;
    for (size_t i = 0; i < trace.size(); ++i) {
        if (value(trace[i]) != previous) frames.push_back(static_cast<int>(i) + 1);
        previous = value(trace[i]);
    }
    return frames;
}

int ColumnOf(const Snapshot& s) {
    return s.x;
}
int RowOf(const Snapshot& s) {
    return s.y;
}
int RotationOf(const Snapshot& s) {
    return s.rotation;
}

TEST_F(PlayTest, HeldKeysActAtTheirCadence) {
    struct Case {
        const char* what;
        uint8_t kind;
        std::vector<HeldKey> keys;
        int frames;
        std::vector<int> moves, turns, falls;
        int8_t endX;
    };
    const Case cases[] = {
        {"Left: at once, then every 5 frames, until the wall",
         7,
         {{"Left", 1, 0}},
         24,
         {1, 6, 11, 16},
         {},
         {},
         0},
        {"Right: the square stops with its cells in columns 8 and 9",
         7,
         {{"Right", 1, 0}},
         24,
         {1, 6, 11},
         {},
         {},
         7},
        {"Up: every 9 frames", 6, {{"Up", 1, 0}}, 29, {}, {1, 10, 19, 28}, {}, 4},
        {"Left and Right together move nowhere; Up still turns",
         6,
         {{"Left", 1, 0}, {"Right", 1, 0}, {"Up", 1, 0}},
         20,
         {},
         {1, 10, 19},
         {},
         4},
        {"a move and a turn in one frame hold off the next for 8",
         6,
         {{"Left", 1, 0}, {"Up", 1, 0}},
         20,
         {1, 10, 19},
         {1, 10, 19},
         {},
         1},
        {"the square turns into itself and holds off Left",
         7,
         {{"Left", 1, 0}, {"Up", 1, 0}},
         20,
         {1, 10, 19},
         {},
         {},
         1},
        {"no key: a fall every 30 frames", 7, {}, 60, {}, {}, {30, 60}, 4},
        {"Down: a fall every 6 frames, during the move delay too",
         7,
         {{"Down", 1, 0}, {"Left", 1, 0}},
         30,
         {1, 6, 11, 16},
         {},
         {6, 12, 18, 24, 30},
         0},
        {"a key released after one frame acts once", 7, {{"Left", 1, 2}}, 12, {1}, {}, {}, 3},
    };
    for (const Case& c : cases) {
        std::vector<Snapshot> trace = Trace({c.kind, 1}, c.keys, c.frames);
        EXPECT_EQ(ChangesOf(trace, ColumnOf, 4), c.moves) << c.what;
        EXPECT_EQ(ChangesOf(trace, RotationOf, 1).size(), c.turns.size()) << c.what;
        if (c.kind != 7) {
            EXPECT_EQ(ChangesOf(trace, RotationOf, 1), c.turns) << c.what;
        }
        EXPECT_EQ(ChangesOf(trace, RowOf, -3), c.falls) << c.what;
        EXPECT_EQ(trace.back().x, c.endX) << c.what;
    }
}

TEST_F(PlayTest, TheSquareTurnsInPlaceAndAMoveThatDoesNotFitIsTriedEveryFrame) {
    // Kind 7's turn is invisible in the trace, but it sets the delay to 8.
    std::vector<Snapshot> trace = Trace({7, 1}, {{"Up", 1, 0}}, 10);
    std::vector<uint16_t> delays;
    for (const Snapshot& s : trace)
        delays.push_back(s.inputDelay);
    EXPECT_EQ(delays, (std::vector<uint16_t>{8, 7, 6, 5, 4, 3, 2, 1, 0, 8}));
    // At the wall nothing fits and nothing waits.
    trace = Trace({7, 1}, {{"Left", 1, 0}}, 24);
    for (int frame = 21; frame <= 24; ++frame)
        EXPECT_EQ(trace[frame - 1].inputDelay, 0);
}

TEST_F(PlayTest, APieceLocksOneFallPeriodAfterItCameToRestAndFallsOnOverAGap) {
    // The first square rests on the floor from frame 600 and locks at frame 630. The second
    // rests on it from frame 1170; moved left over the empty floor it falls on at 1200.
    std::vector<uint8_t> kinds = {7, 7, 7};
    std::vector<HeldKey> keys = {{"Left", 1171, 1187}};
    struct Case {
        int frame;
        int8_t y;
        int8_t x;
        int32_t score;
    };
    for (Case c : {Case{600, 17, 4, 0}, Case{629, 17, 4, 0}, Case{630, -3, 4, 10},
                   Case{1170, 15, 4, 10}, Case{1186, 15, 0, 10}, Case{1200, 16, 0, 10},
                   Case{1259, 17, 0, 10}, Case{1260, -3, 4, 20}}) {
        ASSERT_TRUE(PlayFrames(kinds, keys, c.frame));
        EXPECT_EQ(PieceY, c.y) << "frame " << c.frame;
        EXPECT_EQ(PieceX, c.x) << "frame " << c.frame;
        EXPECT_EQ(Score, c.score) << "frame " << c.frame;
    }
    for (int col = 1; col <= 9; ++col)
        for (int row = 18; row <= 19; ++row)
            EXPECT_EQ(PlayfieldCell(col, row), col <= 2 || col == 5 || col == 6 ? 8 : 1)
                << col << ", " << row;
}

TEST_F(PlayTest, TheGameEndsWhenABoxLocksWithItsTopAtRowZeroOrAbove) {
    struct Case {
        uint8_t kind;
        int locks;    // pieces locked when the game ends
        int8_t lastY; // the last piece's box top
        int topRow;   // the row of the last piece's top cells
    };
    // Squares stack two rows at a time and the tenth locks with its box at row -1, its top
    // cells in the hidden row 0. Bars stack a row at a time in box row 3: the eighteenth
    // lies wholly in row 2 and still ends the game, with its box at row 0.
    for (Case c : {Case{7, 10, -1, 0}, Case{5, 18, 0, 2}}) {
        Restart();
        std::vector<uint8_t> kinds(40, c.kind);
        platform::headless::SetPieceKinds(kinds.data(), 40);
        HeldKey down = {"Down", 1, 0};
        ScheduleHeld(&down, 1, framePeriod);
        platform::headless::StopAt(InWaitOf(6000, framePeriod));
        EXPECT_EQ(RunUntilEnd(PlayGame), -1) << "the game returns on its own";
        EXPECT_TRUE(GameOverFlag);
        EXPECT_EQ(PieceY, c.lastY);
        EXPECT_EQ(Score, 10 * c.locks);
        EXPECT_EQ(LinesCleared, 0);
        EXPECT_EQ(PlayfieldCell(5, c.topRow), c.kind + 1) << "hidden cells are written too";
        EXPECT_FALSE(platform::GameOwnsKeyboard()) << "the handler is out after the game";
    }
}

TEST_F(PlayTest, EscEndsTheGameAfterTheFrameThatSeesIt) {
    HeldKey esc = {"Esc", 6, 0};
    ScheduleHeld(&esc, 1, framePeriod);
    platform::headless::StopAt(InWaitOf(100, framePeriod));
    EXPECT_EQ(RunUntilEnd(PlayGame), -1);
    // Pressed during the wait of frame 5, Esc is seen as that wait ends: no sixth frame.
    EXPECT_EQ(FallCounter, 5);
    EXPECT_FALSE(GameOverFlag);
    EXPECT_EQ(PieceY, -3) << "the falling piece is not locked";
    EXPECT_FALSE(platform::GameOwnsKeyboard());
}

// Eight vertical bars, each turned at once and moved to its column while it falls with Down
// held, fill columns 1 to 4 and 6 to 9 of rows 16 to 19; the ninth drops into column 5.
// With Down held every piece lives 120 frames.
std::vector<HeldKey> BarKeys() {
    std::vector<HeldKey> keys = {{"Down", 1, 0}};
    const int moves[9] = {-4, -3, -2, -1, 1, 2, 3, 4, 0};
    for (int i = 0; i < 9; ++i) {
        int spawn = 120 * i;
        keys.push_back({"Up", spawn + 1, spawn + 2});
        int n = moves[i] < 0 ? -moves[i] : moves[i];
        if (n != 0)
            keys.push_back({moves[i] < 0 ? "Left" : "Right", spawn + 2, spawn + 11 + 5 * (n - 1)});
    }
    return keys;
}

TEST_F(PlayTest, FourRowsAtOnceShowAsOneRiseOf510) {
    std::vector<uint8_t> kinds(12, 5);
    std::vector<HeldKey> keys = BarKeys();
    uint64_t lockFrame = start + 1079 * framePeriod;
    Screen before, during, after;
    ASSERT_TRUE(PlayFrames(kinds, keys, 1079));
    before = CaptureScreen();
    EXPECT_EQ(Score, 80);
    platform::headless::Reset();
    // During the animation the lines already count, the score not yet.
    Restart();
    platform::headless::SetPieceKinds(kinds.data(), 12);
    ScheduleHeld(keys.data(), keys.size(), framePeriod);
    platform::headless::StopAt(lockFrame - start + start + 5 * LineClearUnits + 1000);
    ASSERT_EQ(RunUntilEnd(PlayGame), platform::headless::StoppedExitCode);
    during = CaptureScreen();
    Restart();
    platform::headless::SetPieceKinds(kinds.data(), 12);
    ScheduleHeld(keys.data(), keys.size(), framePeriod);
    platform::headless::StopAt(lockFrame + 14 * LineClearUnits + 1000 + framePeriod / 2);
    ASSERT_EQ(RunUntilEnd(PlayGame), platform::headless::StoppedExitCode);
    after = CaptureScreen();

    EXPECT_EQ(ReadCounter(before, 230, 20, 6), 80);
    EXPECT_EQ(ReadCounter(before, 240, 80, 3), 0);
    EXPECT_EQ(ReadCounter(during, 230, 20, 6), 80);
    EXPECT_EQ(ReadCounter(during, 240, 80, 3), 4);
    EXPECT_EQ(ReadCounter(after, 230, 20, 6), 590);
    EXPECT_EQ(ReadCounter(after, 240, 80, 3), 4);
    EXPECT_EQ(ReadCounter(after, 250, 50, 2), 0);
    EXPECT_EQ(Score, 590);
    EXPECT_EQ(LinesCleared, 4);
    // The bars were on the screen before, and the well is empty after.
    for (int col = 1; col <= 9; ++col) {
        EXPECT_EQ(before.at(col * 10 + 110, 175), 6) << col;
        for (int row = 16; row <= 19; ++row) {
            EXPECT_EQ(after.at(col * 10 + 110, row * 10 - 5), 1) << col << ", " << row;
            EXPECT_EQ(PlayfieldCell(col, row), 1);
        }
    }
}

TEST_F(PlayTest, TheScreenShowsTheWellThePreviewAndTheCounters) {
    ASSERT_TRUE(PlayFrames({3, 5}, {}, 1));
    Screen screen = CaptureScreen();
    for (int y = 0; y <= 190; ++y) {
        ASSERT_EQ(screen.at(114, y), 15) << y;
        ASSERT_EQ(screen.at(205, y), 15) << y;
    }
    for (int x = 114; x <= 205; ++x)
        ASSERT_EQ(screen.at(x, 190), 15) << x;
    for (int y = 0; y <= 189; ++y)
        for (int x = 115; x <= 204; ++x)
            ASSERT_EQ(screen.at(x, y), 0) << x << ", " << y;
    EXPECT_EQ(screen.at(113, 100), PlayPictureColour(113, 100));
    EXPECT_EQ(screen.at(206, 100), PlayPictureColour(206, 100));
    EXPECT_EQ(screen.at(150, 191), PlayPictureColour(150, 191));
    // The preview box: a frame of colour 15 around a black inside that holds the 4 x 4 cells.
    for (int i = 25; i <= 76; ++i) {
        ASSERT_EQ(screen.at(i, 15), 15);
        ASSERT_EQ(screen.at(i, 66), 15);
        ASSERT_EQ(screen.at(25, i - 10 < 15 ? 15 : i - 10), 15);
        ASSERT_EQ(screen.at(76, i - 10 < 15 ? 15 : i - 10), 15);
    }
    EXPECT_EQ(screen.at(26, 16), 0);
    EXPECT_EQ(screen.at(75, 65), 0);
    EXPECT_EQ(screen.at(24, 15), PlayPictureColour(24, 15));
    std::string preview;
    for (int dy = 1; dy <= 4; ++dy)
        for (int dx = 1; dx <= 4; ++dx)
            preview += static_cast<char>('0' + screen.at(dx * 10 + 21, dy * 10 + 11));
    EXPECT_EQ(preview, "1111111166661111") << "the bar comes next";
    // The labels and the starting values.
    EXPECT_EQ(screen.at(231, 11), GlyphColour('S'));
    EXPECT_EQ(screen.at(231, 41), GlyphColour('L'));
    EXPECT_EQ(screen.at(231 + 6, 71), GlyphColour('i'));
    EXPECT_EQ(ReadCounter(screen, 230, 20, 6), 0);
    EXPECT_EQ(ReadCounter(screen, 250, 50, 2), 0);
    EXPECT_EQ(ReadCounter(screen, 240, 80, 3), 0);
    EXPECT_EQ(screen.at(230 + 36, 24), PlayPictureColour(266, 24));
    EXPECT_EQ(PieceKind, 3);
    EXPECT_EQ(NextKind, 5);
}

TEST_F(PlayTest, TheFallingPieceShowsRowByRowAndTheScoreAfterTheFirstLock) {
    // Kind 3 in rotation 1 has cells in box rows 1 to 3: at box row -2 all are hidden, at box
    // row -1 its bottom row shows.
    ASSERT_TRUE(PlayFrames({3, 7}, {}, 30));
    Screen screen = CaptureScreen();
    EXPECT_EQ(PieceY, -2);
    EXPECT_EQ(screen.at(5 * 10 + 105 + 5, 5), 0) << "column 5, row 1: still hidden";
    ASSERT_TRUE(PlayFrames({3, 7}, {}, 60));
    screen = CaptureScreen();
    EXPECT_EQ(PieceY, -1);
    EXPECT_EQ(screen.at(4 * 10 + 105 + 5, 5), 4) << "column 4, row 1";
    EXPECT_EQ(screen.at(5 * 10 + 105 + 5, 5), 4) << "column 5, row 1";
    EXPECT_EQ(screen.at(5 * 10 + 105 + 5, 15), 0) << "nothing below";
    // The piece lands at box row 17 at frame 600 and locks at 630.
    ASSERT_TRUE(PlayFrames({3, 7}, {}, 629));
    EXPECT_EQ(ReadCounter(CaptureScreen(), 230, 20, 6), 0);
    ASSERT_TRUE(PlayFrames({3, 7}, {}, 630));
    screen = CaptureScreen();
    EXPECT_EQ(ReadCounter(screen, 230, 20, 6), 10);
    EXPECT_EQ(screen.at(5 * 10 + 105 + 5, 175), 4) << "the locked piece stays on the screen";
}

TEST_F(PlayTest, AGameEndedByEscAsksForANameAndKeysTypedAheadComeFirst) {
    SetAllHighScores(0);
    // A P typed on the title screen after the one that started the game waits in the BIOS.
    platform::headless::ScheduleCharacter(start, 'P');
    ASSERT_TRUE(platform::KeyWaiting());
    // What is typed during play goes to the game's handler only.
    platform::headless::ScheduleCharacter(InWaitOf(1, framePeriod), 'x');
    HeldKey keys[] = {{"Left", 2, 3}, {"Esc", 3, 0}};
    ScheduleHeld(keys, 2, framePeriod);
    platform::headless::ScheduleCharacter(InWaitOf(2, framePeriod) + 10 * passPeriod, 'o');
    platform::headless::ScheduleCharacter(InWaitOf(2, framePeriod) + 20 * passPeriod, 13);
    EXPECT_EQ(RunUntilEnd(PlayGame), -1);
    EXPECT_EQ(Score, 0);
    const HighScoreEntry& first = HighScoreTable[0];
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.name), first.nameLength), "Po");
    EXPECT_EQ(EntryScore(first), 0);
    EXPECT_EQ(ReadFileBytes("scores.hgh").size(), 250u);
    EXPECT_EQ(DrawTarget, ScreenPage);
}

TEST_F(PlayTest, ACounterIsPaddedShownWholeAndDrawnOverItsCleanBackground) {
    ASSERT_TRUE(PlayFrames({1, 1}, {}, 1));
    ShowCounter(1234567, ScoreDigits, ScoreCounterX, ScoreCounterY);
    EXPECT_EQ(ReadCounter(CaptureScreen(), 230, 20, 7), 1234567);
    ShowCounter(42, ScoreDigits, ScoreCounterX, ScoreCounterY);
    Screen screen = CaptureScreen();
    EXPECT_EQ(ReadCounter(screen, 230, 20, 6), 42);
    EXPECT_EQ(DrawTarget, ScreenPage);
    // Around the digits the area shows the picture again, the seventh digit gone.
    for (int y = 20; y <= 30; ++y)
        for (int x = 230; x <= 290; ++x)
            if (x >= 266 || y >= 28) {
                ASSERT_EQ(screen.at(x, y), PlayPictureColour(x, y)) << x << ", " << y;
            }
    EXPECT_EQ(screen.at(291, 25), PlayPictureColour(291, 25));
}

TEST_F(PlayTest, ASecondGameStartsAfresh) {
    // What a long first game leaves behind.
    Level = 12;
    LinesCleared = 123;
    FallDelay = 18;
    Score = 4567;
    ShownScore = 4567;
    GameOverFlag = true;
    std::memset(Playfield, 5, sizeof Playfield);
    ASSERT_TRUE(PlayFrames({2, 2}, {}, 3));
    EXPECT_EQ(Level, 0);
    EXPECT_EQ(LinesCleared, 0);
    EXPECT_EQ(FallDelay, 30);
    EXPECT_EQ(Score, 0);
    EXPECT_FALSE(GameOverFlag);
    EXPECT_EQ(FallCounter, 3);
    for (int col = 1; col <= 9; ++col)
        for (int row = -4; row <= 19; ++row)
            ASSERT_EQ(PlayfieldCell(col, row), 1);
    EXPECT_TRUE(platform::GameOwnsKeyboard());
}

} // namespace
