#include "game/pieces.h"

#include "graphics/palette_tiles.h"
#include "graphics/primitives.h"

uint8_t Playfield[PlayfieldColumns][PlayfieldRows] = {};

// Each line is one rotation: four columns dx = 1 to 4, each listing its cells dy = 1 to 4 from
// the top. The kinds with four rotations turn clockwise from one rotation to the next.
const uint8_t PieceShapes[7][4][4][4] = {
    // kind 1, tile 2
    {
        {{0, 2, 0, 0}, {0, 2, 2, 0}, {0, 0, 2, 0}, {0, 0, 0, 0}},
        {{0, 0, 0, 0}, {0, 2, 2, 0}, {2, 2, 0, 0}, {0, 0, 0, 0}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    },
    // kind 2, tile 3
    {
        {{0, 0, 3, 0}, {0, 3, 3, 0}, {0, 3, 0, 0}, {0, 0, 0, 0}},
        {{0, 0, 0, 0}, {3, 3, 0, 0}, {0, 3, 3, 0}, {0, 0, 0, 0}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    },
    // kind 3, tile 4
    {
        {{0, 0, 4, 0}, {4, 4, 4, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {{4, 4, 0, 0}, {0, 4, 0, 0}, {0, 4, 0, 0}, {0, 0, 0, 0}},
        {{0, 0, 0, 0}, {4, 4, 4, 0}, {4, 0, 0, 0}, {0, 0, 0, 0}},
        {{0, 4, 0, 0}, {0, 4, 0, 0}, {0, 4, 4, 0}, {0, 0, 0, 0}},
    },
    // kind 4, tile 5
    {
        {{5, 0, 0, 0}, {5, 5, 5, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {{0, 5, 0, 0}, {0, 5, 0, 0}, {5, 5, 0, 0}, {0, 0, 0, 0}},
        {{0, 0, 0, 0}, {5, 5, 5, 0}, {0, 0, 5, 0}, {0, 0, 0, 0}},
        {{0, 5, 5, 0}, {0, 5, 0, 0}, {0, 5, 0, 0}, {0, 0, 0, 0}},
    },
    // kind 5, tile 6
    {
        {{0, 0, 6, 0}, {0, 0, 6, 0}, {0, 0, 6, 0}, {0, 0, 6, 0}},
        {{0, 0, 0, 0}, {6, 6, 6, 6}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    },
    // kind 6, tile 7
    {
        {{0, 7, 0, 0}, {0, 7, 7, 0}, {0, 7, 0, 0}, {0, 0, 0, 0}},
        {{0, 7, 0, 0}, {7, 7, 7, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {{0, 7, 0, 0}, {7, 7, 0, 0}, {0, 7, 0, 0}, {0, 0, 0, 0}},
        {{0, 0, 0, 0}, {7, 7, 7, 0}, {0, 7, 0, 0}, {0, 0, 0, 0}},
    },
    // kind 7, tile 8
    {
        {{0, 0, 0, 0}, {0, 8, 8, 0}, {0, 8, 8, 0}, {0, 0, 0, 0}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    },
};

const uint8_t RotationCount[7] = {2, 2, 4, 4, 2, 4, 1};

uint8_t PieceKind = 1;
uint8_t PieceRotation = 1;
int8_t PieceX = 4;
int8_t PieceY = -3;
uint8_t NextKind = 1;

namespace {

// The top-left pixel of the well cell (col, row).
uint16_t CellX(int col) {
    return static_cast<uint16_t>(col * 10 + 105);
}
uint16_t CellY(int row) {
    return static_cast<uint16_t>(row * 10 - 10);
}

// Draws the falling piece's visible cells with their own tiles, or all with one tile.
void DrawPieceCells(bool erase) {
    for (uint8_t dx = 1; dx <= 4; ++dx)
        for (uint8_t dy = 1; dy <= 4; ++dy) {
            uint8_t tile = ShapeCell(PieceKind, PieceRotation, dx, dy);
            int row = PieceY + dy - 1;
            // The hidden zone is never drawn: a piece shows row by row as it falls in.
            if (tile == 0 || row < 1) continue;
            PutImage(CellX(PieceX + dx - 1), CellY(row), TileSet[erase ? EmptyCell : tile]);
        }
}

} // namespace

bool PieceFits(int8_t x, int8_t y, uint8_t rotation) {
    for (uint8_t dx = 1; dx <= 4; ++dx)
        for (uint8_t dy = 1; dy <= 4; ++dy) {
            if (ShapeCell(PieceKind, rotation, dx, dy) == 0) continue;
            int row = y + dy - 1;
            int col = x + dx - 1;
            if (row > PlayfieldBottomRow) return false;
            if (col < 1) return false;
            if (col > PlayfieldColumns) return false;
            // Occupied cells of the hidden zone never block.
            if (row >= 1 && PlayfieldCell(col, row) != EmptyCell) return false;
        }
    return true;
}

void DrawPiece() {
    DrawPieceCells(false);
}

void ErasePiece() {
    DrawPieceCells(true);
}

void DrawCell(uint8_t col, uint8_t row) {
    PutImage(CellX(col), CellY(row), TileSet[PlayfieldCell(col, row)]);
}

void DrawNextPiece() {
    for (uint8_t dx = 1; dx <= 4; ++dx)
        for (uint8_t dy = 1; dy <= 4; ++dy) {
            uint8_t tile = ShapeCell(NextKind, 1, dx, dy);
            PutImage(static_cast<uint16_t>(dx * 10 + 21), static_cast<uint16_t>(dy * 10 + 11),
                     TileSet[tile == 0 ? EmptyCell : tile]);
        }
}
