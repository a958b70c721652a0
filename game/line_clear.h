// Full rows: found under a locked piece, scored, counted into lines and levels, animated and
// removed with everything above them dropping down.
#pragma once

#include <cstdint>

// Clears the full rows among the four from firstRow (the bits of the locked piece's PieceY)
// down to row 19 at most; called by the play loop's lock step. DrawTarget stays ScreenPage.
void ClearFullRows(uint8_t firstRow);
