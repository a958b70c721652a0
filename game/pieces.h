// The well and the seven pieces: the board of cells, the constant shape tables, the falling
// piece, the fit test and the drawing of the piece, of single cells and of the preview.
#pragma once

#include <cstdint>

// Columns 1 to 9, rows -4 to 19; rows -4 to 0 are the hidden zone where new pieces start.
constexpr uint8_t PlayfieldColumns = 9;
constexpr int8_t PlayfieldTopRow = -4;
constexpr int8_t PlayfieldBottomRow = 19;
constexpr uint8_t PlayfieldRows = 24;

// Cell values, which are also the tiles that draw them: 1 empty, 2 to 8 the blocks of kinds
// 1 to 7, 9 to 23 the stages of a row being cleared.
constexpr uint8_t EmptyCell = 1;

// The board, [column - 1][row + 4]: the 24 cells of one column lie together. Written by the
// play loop and line clearing; never holds the falling piece.
extern uint8_t Playfield[PlayfieldColumns][PlayfieldRows];

// The cell (col, row) of Playfield, col 1 to 9 and row -4 to 19.
inline uint8_t& PlayfieldCell(int col, int row) {
    return Playfield[col - 1][row - PlayfieldTopRow];
}

// The 4 x 4 box of every kind (1 to 7) in every rotation (1 to 4), [kind - 1][rotation - 1]
// [dx - 1][dy - 1]: the tile of that cell or 0. 448 bytes; rotations past a kind's count are 0.
extern const uint8_t PieceShapes[7][4][4][4];

// The number of rotations of kinds 1 to 7, at index kind - 1.
extern const uint8_t RotationCount[7];

// The tile of the box cell (dx, dy), 1 to 4 each, of a kind in a rotation, or 0.
inline uint8_t ShapeCell(uint8_t kind, uint8_t rotation, uint8_t dx, uint8_t dy) {
    return PieceShapes[kind - 1][rotation - 1][dx - 1][dy - 1];
}

// The falling piece, set by the play loop: its kind (1 to 7), its rotation (1 to its count) and
// the column and row of the top-left corner of its box.
extern uint8_t PieceKind;
extern uint8_t PieceRotation;
extern int8_t PieceX;
extern int8_t PieceY;

// The kind shown in the preview, which enters next.
extern uint8_t NextKind;

// True when PieceKind in that rotation, its box at (x, y), is inside the well and on empty
// cells; occupied cells of the hidden zone never block. Reads Playfield only.
bool PieceFits(int8_t x, int8_t y, uint8_t rotation);

// Draws the visible cells of the falling piece into DrawTarget.
void DrawPiece();

// Draws the empty tile over the cells that DrawPiece draws.
void ErasePiece();

// Draws the Playfield cell (col, row), row 1 to 19, with its tile.
void DrawCell(uint8_t col, uint8_t row);

// Draws all 16 cells of the preview of NextKind in rotation 1.
void DrawNextPiece();
