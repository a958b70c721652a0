// Full rows under a locked piece: which rows count, the points, lines and levels, the
// animation's stages and the drop, on a prepared well.
#include "game/counters.h"
#include "game/line_clear.h"
#include "game/pieces.h"
#include "game/play.h"
#include "game_fixture.h"
#include "timing_input/timer.h"

#include <cstring>
#include <string>

namespace {

// Each test writes a well straight into the game's cells and calls the clearing code on it, so no
// piece has to be played down first.
class LineClearTest : public GameTest {
  protected:
    // A well from rows of text, bottom row last: '.' empty, a digit the cell's value.
    void SetRows(int lastRow, std::initializer_list<const char*> rows) {
        // The count of rows fixes the top one: four rows ending at row 19 start at 19 - 4 + 1 =
        // 16. Rows not given keep what they held.
        int row = lastRow - static_cast<int>(rows.size()) + 1;
        for (const char* text : rows) {
            // Every text must have nine characters, one for each of columns 1 to 9. An empty cell
            // holds 1, not 0, so the digit 1 would also read as empty.
            for (int col = 1; col <= 9; ++col)
                PlayfieldCell(col, row) =
                    text[col - 1] == '.' ? 1 : static_cast<uint8_t>(text[col - 1] - '0');
            ++row;
        }
    }

    // The reverse of SetRows, except that values from 9 up, which the animation puts into full
    // rows, all read as '#'.
    std::string Row(int row) const {
        std::string text;
        for (int col = 1; col <= 9; ++col) {
            uint8_t cell = PlayfieldCell(col, row);
            text += cell == 1 ? '.' : cell < 9 ? static_cast<char>('0' + cell) : '#';
        }
        return text;
    }

    void StartState(uint16_t lines = 0, uint8_t fallDelay = 30) {
        // Filling with 1 empties the whole array, hidden rows included.
        std::memset(Playfield, 1, sizeof Playfield);
        Score = 0;
        Level = 0;
        LinesCleared = lines;
        FallDelay = fallDelay;
    }
};

// RunUntilEnd is given a function without parameters, so the row travels through this variable,
// which must be set before the run.
uint8_t FirstRowArgument = 0;
void ClearFromFirstRow() {
    ClearFullRows(FirstRowArgument);
}

TEST_F(LineClearTest, OnlyTheRowsUnderTheBoxCount) {
    struct Case {
        const char* what;
        int8_t pieceY;
        int fullFrom, fullTo; // rows made full
        int cleared;
    };
    const Case cases[] = {
        {"a box at row -3 examines nothing", -3, 1, 2, 0},
        {"a box at row -1 examines nothing, even a full row 1", -1, 1, 3, 0},
        {"a box at row 0 examines rows 0 to 3", 0, 1, 4, 3},
        {"a box at row 15 stops at row 18", 15, 15, 19, 4},
        {"a box at row 17 examines rows 17 to 19", 17, 14, 19, 3},
        {"a box at row 18 examines rows 18 and 19", 18, 14, 19, 2},
    };
    // Indexed by the number of rows cleared at once.
    const int32_t points[5] = {0, 50, 100, 200, 500};
    for (const Case& c : cases) {
        Restart();
        StartState();
        for (int row = c.fullFrom; row <= c.fullTo; ++row)
            SetRows(row, {"234567823"});
        uint64_t before = platform::headless::Now();
        // The cast wraps a negative row, -3 to 253 and -1 to 255, and the first two cases expect
        // such a value to examine nothing.
        ClearFullRows(static_cast<uint8_t>(c.pieceY));
        uint64_t took = platform::headless::Now() - before;
        EXPECT_EQ(LinesCleared, c.cleared) << c.what;
        EXPECT_EQ(Score, points[c.cleared]) << c.what;
        // Full rows outside the examined four must survive, though they may have dropped, so the
        // whole well is searched. With the box at row 15, rows 15 to 19 are full, four go and one
        // is left.
        int full = 0;
        for (int row = 1; row <= 19; ++row)
            full += Row(row) == "234567823";
        EXPECT_EQ(full, c.fullTo - c.fullFrom + 1 - c.cleared) << c.what;
        if (c.cleared == 0) {
            EXPECT_EQ(took, 0u) << c.what << ": no time passes";
        } else {
            // Ten animation stages and one drop for each cleared row take a unit each, so three
            // rows need 13 units. The upper bound leaves less than 1000 for anything else.
            uint64_t least = static_cast<uint64_t>(LineClearUnits) * (10 + c.cleared);
            EXPECT_GE(took, least) << c.what;
            EXPECT_LT(took, least + 1000) << c.what;
        }
    }
}

TEST_F(LineClearTest, RowsSeventeenAndNineteenGoAndEighteenDropsToTheFloor) {
    StartState();
    SetRows(19, {"2........", "222222222", "..3......", "444444444"});
    // Row 0 holds a mark, so a drop that copied it into row 1 would show.
    PlayfieldCell(5, 0) = 7;
    PlayfieldCell(5, 1) = 6;
    ClearFullRows(16);
    EXPECT_EQ(Row(19), "..3......");
    EXPECT_EQ(Row(18), "2........");
    EXPECT_EQ(Row(17), ".........");
    // The 6 from row 1 lies above both cleared rows and so drops by two.
    EXPECT_EQ(Row(3), "....6....");
    EXPECT_EQ(Row(2), ".........");
    EXPECT_EQ(Row(1), ".........") << "row 1 is refilled empty";
    EXPECT_EQ(PlayfieldCell(5, 0), 7) << "the hidden rows stay";
    EXPECT_EQ(Score, 100);
    EXPECT_EQ(LinesCleared, 2);
    Screen screen = CaptureScreen();
    // A point inside the cell at column 3, row 19, which is (140, 185); its colour is the cell's
    // value.
    EXPECT_EQ(screen.at(3 * 10 + 105 + 5, 19 * 10 - 5), 3);
    EXPECT_EQ(screen.at(1 * 10 + 105 + 5, 18 * 10 - 5), 2);
    EXPECT_EQ(screen.at(5 * 10 + 105 + 5, 3 * 10 - 5), 6);
    EXPECT_EQ(screen.at(5 * 10 + 105 + 5, 1 * 10 - 5), 1);
}

TEST_F(LineClearTest, TheAnimationRunsTenStagesAndTheLowestRowDropsFirst) {
    // Stopped inside the wait of each step: the cells and the screen hold that step's stage.
    struct Stage {
        int steps;
        const char* row17;
        const char* row18;
        const char* row19;
    };
    const Stage stages[] = {
        {1, "#########", "..3......", "#########"},  // 2 and 4 became 9 and 11
        {2, "#########", "..3......", "#########"},  // all 16
        {9, "#########", "..3......", "#########"},  // all 23
        {10, ".........", "..3......", "........."}, // empty, nothing moved yet
        {11, "2........", ".........", "..3......"}, // row 19 gone; the old 17 is row 18
        {12, ".........", "2........", "..3......"}, // and gone too
    };
    // Indexed by step. Entry 0 and the entries past 10 are never read, as the steps after 10 are
    // drops.
    const uint8_t expected17[13] = {0, 9, 16, 17, 18, 19, 20, 21, 22, 23, 1};
    for (const Stage& s : stages) {
        Restart();
        StartState();
        SetRows(19, {"2........", "222222222", "..3......", "444444444"});
        FirstRowArgument = 16;
        // Half a unit before the end of the step's wait: step 1 stops at 0.5 units, step 11 at
        // 10.5, in the wait after the first drop.
        platform::headless::StopAt(start + static_cast<uint64_t>(LineClearUnits) * s.steps -
                                   LineClearUnits / 2);
        // The exit code shows that the run was cut off at the stop time; had the clearing returned
        // first, the cells below would belong to no stage.
        ASSERT_EQ(RunUntilEnd(ClearFromFirstRow), platform::headless::StoppedExitCode);
        EXPECT_EQ(Row(17), s.row17) << s.steps;
        EXPECT_EQ(Row(18), s.row18) << s.steps;
        EXPECT_EQ(Row(19), s.row19) << s.steps;
        Screen screen = CaptureScreen();
        if (s.steps <= 10) {
            EXPECT_EQ(PlayfieldCell(1, 17), expected17[s.steps]) << s.steps;
            // The first stage adds 7 to each cell, so 4 gives 11 where 2 gives 9; from the second
            // stage on, both rows hold the same value.
            EXPECT_EQ(PlayfieldCell(1, 19), s.steps == 1 ? 11 : expected17[s.steps]) << s.steps;
        }
        // The animation draws the full rows only; each drop redraws everything above.
        for (int row = 17; row <= 19; ++row) {
            // SetRows changes cells without drawing them, so row 18, which is not full, reaches
            // the screen only with the first drop.
            if (row == 18 && s.steps <= 10) continue;
            for (int col = 1; col <= 9; ++col)
                EXPECT_EQ(screen.at(col * 10 + 110, row * 10 - 5), PlayfieldCell(col, row))
                    << "step " << s.steps << ", cell " << col << ", " << row;
        }
        EXPECT_EQ(LinesCleared, 2) << "counted before the animation";
        EXPECT_EQ(ReadCounter(screen, 240, 80, 3), 2);
    }
}

TEST_F(LineClearTest, EightToElevenLinesRaiseTheLevelOnce) {
    // Three rows take the count from 8 to 11, past 10 without landing on it, and the level must
    // still rise.
    StartState(8);
    SetRows(19, {"222222222", "333333333", "444444444"});
    ClearFullRows(17);
    EXPECT_EQ(LinesCleared, 11);
    EXPECT_EQ(Level, 1);
    EXPECT_EQ(FallDelay, 29);
    EXPECT_EQ(Score, 200);
    Screen screen = CaptureScreen();
    EXPECT_EQ(ReadCounter(screen, 250, 50, 2), 1);
    EXPECT_EQ(ReadCounter(screen, 240, 80, 3), 11);
}

TEST_F(LineClearTest, FallDelayStopsAtOneAfter290RowsWhileTheLevelGoesOn) {
    StartState();
    // Four rows a call never land on 290: at 288 lines the level is 28 and the delay 2, at 292
    // they are 29 and 1. The 80 calls end at 320 lines, level 32, with the delay still 1.
    for (int call = 1; call <= 80; ++call) {
        SetRows(19, {"222222222", "333333333", "444444444", "555555555"});
        ClearFullRows(16);
        int lines = 4 * call;
        ASSERT_EQ(LinesCleared, lines);
        ASSERT_EQ(Level, lines / 10) << lines;
        ASSERT_EQ(FallDelay, lines / 10 >= 29 ? 1 : 30 - lines / 10) << lines;
    }
    // Each call earns the same 500, whatever the level.
    EXPECT_EQ(Score, 80 * 500);
    EXPECT_EQ(ReadCounter(CaptureScreen(), 250, 50, 2), 32);
}

} // namespace
