#include "game/line_clear.h"

#include "game/counters.h"
#include "game/pieces.h"
#include "timing_input/timer.h"

namespace {

// The full rows of one call, from the top; the last one filled is the lowest.
uint8_t FullRows[4] = {};
uint8_t FullRowCount = 0;

// Points for one to four rows cleared together.
const int32_t RowPoints[4] = {50, 100, 200, 500};

// First stage of a block, t + 7; the stages shared by every kind run from 16 to 23.
constexpr uint8_t SharedStageFirst = 16;
constexpr uint8_t StageAfterLast = 24;

bool RowIsFull(int row) {
    for (int col = 1; col <= PlayfieldColumns; ++col)
        if (PlayfieldCell(col, row) <= EmptyCell) return false;
    return true;
}

// One animation step over every full row; true once a cell has gone past the last stage.
bool AnimateStep(uint8_t firstRow, uint8_t lastRow) {
    bool finished = false;
    for (int row = firstRow; row <= lastRow; ++row) {
        if (!RowIsFull(row)) continue;
        for (uint8_t col = 1; col <= PlayfieldColumns; ++col) {
            uint8_t& cell = PlayfieldCell(col, row);
            if (cell >= SharedStageFirst) {
                ++cell;
                if (cell == StageAfterLast) {
                    cell = EmptyCell;
                    finished = true;
                }
                DrawCell(col, static_cast<uint8_t>(row));
            }
            if (cell >= 2 && cell <= 15) {
                cell = cell <= 8 ? static_cast<uint8_t>(cell + 7) : SharedStageFirst;
                DrawCell(col, static_cast<uint8_t>(row));
            }
        }
    }
    return finished;
}

// Removes one row: every row above it moves down one, row 1 becomes empty. The hidden rows
// stay where they are.
void DropRowsAbove(uint8_t removedRow) {
    for (int row = removedRow; row >= 1; --row)
        for (uint8_t col = 1; col <= PlayfieldColumns; ++col) {
            PlayfieldCell(col, row) = row > 1 ? PlayfieldCell(col, row - 1) : EmptyCell;
            DrawCell(col, static_cast<uint8_t>(row));
        }
}

} // namespace

void ClearFullRows(uint8_t firstRow) {
    for (uint8_t& row : FullRows)
        row = 0;
    FullRowCount = 0;
    // The box's four rows, cut at the floor; a box starting in rows -3 to -1 gives none.
    uint8_t lastRow = static_cast<uint8_t>(firstRow + 3);
    if (lastRow > PlayfieldBottomRow) lastRow = PlayfieldBottomRow;

    for (int row = firstRow; row <= lastRow; ++row) {
        if (!RowIsFull(row)) continue;
        ++FullRowCount;
        ++LinesCleared;
        if (LinesCleared % 10 == 0) {
            ++Level;
            ShowCounter(Level, LevelDigits, LevelCounterX, LevelCounterY);
            if (FallDelay > 1) --FallDelay;
        }
        FullRows[FullRowCount - 1] = static_cast<uint8_t>(row);
    }
    if (FullRowCount == 0) return;

    AddToScore(RowPoints[FullRowCount - 1]);
    ShowCounter(LinesCleared, LinesDigits, LinesCounterX, LinesCounterY);

    bool finished = false;
    while (!finished) {
        MarkTime();
        finished = AnimateStep(firstRow, lastRow);
        WaitUntilElapsed(LineClearUnits);
    }

    // The lowest row first; the rows still to go above it have then moved down one.
    for (uint8_t k = FullRowCount; k >= 1; --k) {
        DropRowsAbove(FullRows[k - 1]);
        MarkTime();
        WaitUntilElapsed(LineClearUnits);
        for (uint8_t i = 0; i < FullRowCount; ++i)
            ++FullRows[i];
    }
}
