// The shape tables, the fit test and the drawing of pieces, cells and the preview.
#include "game/pieces.h"
#include "game_fixture.h"
#include "graphics/pages.h"

#include <cstring>
#include <string>

namespace {

using PiecesTest = GameTest;

void EmptyPlayfield() {
    std::memset(Playfield, EmptyCell, sizeof Playfield);
}

// The pieces as the players know them: one drawing per rotation, rows dy = 1 to 4.
struct Drawing {
    uint8_t kind;
    uint8_t rotation;
    const char* rows[4];
};
const Drawing Drawings[] = {
    {1, 1, {"....", "XX..", ".XX.", "...."}}, {1, 2, {"..X.", ".XX.", ".X..", "...."}},
    {2, 1, {"....", ".XX.", "XX..", "...."}}, {2, 2, {".X..", ".XX.", "..X.", "...."}},
    {3, 1, {".X..", ".X..", "XX..", "...."}}, {3, 2, {"X...", "XXX.", "....", "...."}},
    {3, 3, {".XX.", ".X..", ".X..", "...."}}, {3, 4, {"....", "XXX.", "..X.", "...."}},
    {4, 1, {"XX..", ".X..", ".X..", "...."}}, {4, 2, {"..X.", "XXX.", "....", "...."}},
    {4, 3, {".X..", ".X..", ".XX.", "...."}}, {4, 4, {"....", "XXX.", "X...", "...."}},
    {5, 1, {"....", "....", "XXXX", "...."}}, {5, 2, {".X..", ".X..", ".X..", ".X.."}},
    {6, 1, {"....", "XXX.", ".X..", "...."}}, {6, 2, {".X..", "XX..", ".X..", "...."}},
    {6, 3, {".X..", "XXX.", "....", "...."}}, {6, 4, {".X..", ".XX.", ".X..", "...."}},
    {7, 1, {"....", ".XX.", ".XX.", "...."}},
};

TEST_F(PiecesTest, ShapesAreTheDrawingsAtTheirOffsetsAndNothingElse) {
    const uint8_t counts[7] = {2, 2, 4, 4, 2, 4, 1};
    EXPECT_EQ(sizeof PieceShapes, 448u);
    EXPECT_EQ(std::memcmp(RotationCount, counts, 7), 0);
    uint8_t expected[448] = {};
    for (const Drawing& d : Drawings)
        for (int dx = 1; dx <= 4; ++dx)
            for (int dy = 1; dy <= 4; ++dy)
                if (d.rows[dy - 1][dx - 1] == 'X')
                    expected[(d.kind - 1) * 64 + (d.rotation - 1) * 16 + (dx - 1) * 4 + (dy - 1)] =
                        static_cast<uint8_t>(d.kind + 1);
    const uint8_t* bytes = &PieceShapes[0][0][0][0];
    for (int offset = 0; offset < 448; ++offset)
        ASSERT_EQ(bytes[offset], expected[offset]) << "offset " << offset;
}

struct FitCase {
    uint8_t kind;
    uint8_t rotation;
    int8_t x;
    int8_t y;
    bool fits;
};

TEST_F(PiecesTest, FitsInsideTheWallsAndAboveTheFloorOfAnEmptyWell) {
    const FitCase cases[] = {
        // The vertical bar sits in box column 2: the box may reach past either wall by one.
        {5, 2, -1, 5, false},
        {5, 2, 0, 5, true},
        {5, 2, 8, 5, true},
        {5, 2, 9, 5, false},
        // The horizontal bar fills its box's width.
        {5, 1, 0, 5, false},
        {5, 1, 1, 5, true},
        {5, 1, 6, 5, true},
        {5, 1, 7, 5, false},
        // The floor: the square's cells are box rows 2 and 3, the vertical bar's rows 1 to 4.
        {7, 1, 4, 17, true},
        {7, 1, 4, 18, false},
        {5, 2, 4, 16, true},
        {5, 2, 4, 17, false},
        // The hidden zone is open at the top.
        {5, 2, 4, -3, true},
        {1, 2, 0, -3, true},
        {7, 1, 0, -3, true},
        {7, 1, -1, -3, false},
    };
    EmptyPlayfield();
    for (const FitCase& c : cases) {
        PieceKind = c.kind;
        EXPECT_EQ(PieceFits(c.x, c.y, c.rotation), c.fits)
            << "kind " << int(c.kind) << " rotation " << int(c.rotation) << " at " << int(c.x)
            << ", " << int(c.y);
    }
}

TEST_F(PiecesTest, OnlyVisibleOccupiedCellsBlock) {
    struct Case {
        int col, row; // the one occupied cell
        bool fits;    // whether the vertical bar at box (3, -3) still fits: column 4, rows -3..0
    };
    const Case cases[] = {{4, -3, true}, {4, 0, true}, {4, -4, true}, {4, 1, true}, {5, 0, true}};
    for (const Case& c : cases) {
        EmptyPlayfield();
        PlayfieldCell(c.col, c.row) = 2;
        PieceKind = 5;
        EXPECT_EQ(PieceFits(3, -3, 2), c.fits) << c.col << ", " << c.row;
    }
    // One row lower the bar reaches row 1, and there the same cell blocks.
    EmptyPlayfield();
    PlayfieldCell(4, 1) = 2;
    EXPECT_FALSE(PieceFits(3, -2, 2));
    // A full hidden zone blocks nothing.
    std::memset(Playfield, 5, sizeof Playfield);
    for (int col = 1; col <= 9; ++col)
        for (int row = 1; row <= 19; ++row)
            PlayfieldCell(col, row) = EmptyCell;
    for (uint8_t kind = 1; kind <= 7; ++kind) {
        PieceKind = kind;
        for (uint8_t rotation = 1; rotation <= RotationCount[kind - 1]; ++rotation)
            EXPECT_TRUE(PieceFits(3, -3, rotation)) << int(kind) << "/" << int(rotation);
    }
}

// The cells of the well as the screen shows them: -1 where a cell is not a solid tile.
std::string WellPicture(const Screen& screen) {
    std::string picture;
    for (int row = 1; row <= 19; ++row) {
        for (int col = 1; col <= 9; ++col) {
            int x = col * 10 + 105, y = row * 10 - 10;
            uint8_t value = screen.at(x, y);
            bool solid = true;
            for (int i = 0; i < 100; ++i)
                solid = solid && screen.at(x + i % 10, y + i / 10) == value;
            picture += solid ? static_cast<char>(value < 10 ? '0' + value : 'a' + value - 10) : '?';
        }
        picture += '\n';
    }
    return picture;
}

TEST_F(PiecesTest, APieceShowsOnlyItsVisibleRows) {
    PieceKind = 5;
    PieceRotation = 2;
    PieceX = 2;
    // The vertical bar in column 3 with its box from row -1: rows 1 and 2 show.
    PieceY = -1;
    DrawPiece();
    std::string picture = WellPicture(CaptureScreen());
    EXPECT_EQ(picture.substr(0, 20), "006000000\n006000000\n");
    for (size_t i = 20; i < picture.size(); ++i)
        ASSERT_TRUE(picture[i] == '0' || picture[i] == '\n') << picture;
    ErasePiece();
    picture = WellPicture(CaptureScreen());
    EXPECT_EQ(picture.substr(0, 20), "001000000\n001000000\n");
}

TEST_F(PiecesTest, APieceInTheTopBoxRowDrawsNothing) {
    Screen before = CaptureScreen();
    PieceY = -3;
    PieceX = 3;
    for (uint8_t kind = 1; kind <= 7; ++kind)
        for (uint8_t rotation = 1; rotation <= RotationCount[kind - 1]; ++rotation) {
            PieceKind = kind;
            PieceRotation = rotation;
            DrawPiece();
            ErasePiece();
        }
    Screen after = CaptureScreen();
    EXPECT_EQ(std::memcmp(before.pixels, after.pixels, 64000), 0);
}

TEST_F(PiecesTest, CellsAndPiecesLandWhereTheWellHasThem) {
    EmptyPlayfield();
    PlayfieldCell(1, 1) = 4;
    PlayfieldCell(9, 19) = 23;
    DrawCell(1, 1);
    DrawCell(9, 19);
    PieceKind = 3;
    PieceRotation = 2;
    PieceX = 4;
    PieceY = 10;
    DrawPiece();
    Screen screen = CaptureScreen();
    // Column 1 starts at x 115, row 1 at y 0; column 9 ends at x 204, row 19 at y 189.
    EXPECT_EQ(screen.at(115, 0), 4);
    EXPECT_EQ(screen.at(114, 0), 0);
    EXPECT_EQ(screen.at(204, 189), 23);
    EXPECT_EQ(screen.at(205, 189), 0);
    EXPECT_EQ(screen.at(204, 190), 0);
    std::string picture = WellPicture(screen);
    EXPECT_EQ(picture.substr(9 * 10, 20), "000400000\n000444000\n");
}

TEST_F(PiecesTest, ThePreviewDrawsAllSixteenCells) {
    for (uint8_t kind : {5, 7}) {
        NextKind = kind;
        DrawNextPiece();
        Screen screen = CaptureScreen();
        std::string rows;
        for (int dy = 1; dy <= 4; ++dy) {
            for (int dx = 1; dx <= 4; ++dx)
                rows += static_cast<char>('0' + screen.at(dx * 10 + 21, dy * 10 + 11));
            rows += ' ';
        }
        EXPECT_EQ(rows, kind == 5 ? "1111 1111 6666 1111 " : "1111 1881 1881 1111 ");
        // The preview covers x 31 to 70, y 21 to 60 and nothing around it.
        EXPECT_EQ(screen.at(31, 21), 1);
        EXPECT_EQ(screen.at(70, 60), 1);
        EXPECT_EQ(screen.at(30, 21) + screen.at(71, 60) + screen.at(31, 20) + screen.at(70, 61), 0);
    }
}

} // namespace
