#include "scores/name_entry.h"

#include "game/counters.h"
#include "graphics/font.h"
#include "graphics/pages.h"
#include "graphics/picture.h"
#include "graphics/primitives.h"
#include "platform/pc/keyboard.h"
#include "scores/highscores.h"
#include "timing_input/last_key.h"
#include "timing_input/timer.h"

const uint8_t NameCharSet[32] = {
    0x00, 0x00, 0x00, 0x00, // 00h to 1Fh: none
    0x01, 0x00, 0xFF, 0x03, // space; "0" to "9"
    0xFE, 0xFF, 0xFF, 0x07, // "A" to "Z"
    0xFE, 0xFF, 0xFF, 0x07, // "a" to "z"
    0x12, 0x40, 0x10, 0x06, // ü 81h, ä 84h; Ä 8Eh; ö 94h; Ö 99h, Ü 9Ah
    0x00, 0x00, 0x00, 0x00, // A0h to BFh: none
    0x00, 0x00, 0x00, 0x00, // C0h to DFh: none
    0x02, 0x00, 0x00, 0x00, // ß E1h
};

namespace {

constexpr uint8_t CursorColour = 15;
constexpr uint8_t BackspaceKey = 8;
constexpr uint8_t EnterKey = 13;
// The cursor is drawn every 40 passes and erased 20 passes after each drawing.
constexpr uint8_t CursorHidePass = 20;
constexpr uint8_t CursorShowPass = 40;

// The left edge of the cell of character k of the name, which the cursor takes at length k.
uint16_t NameCellX(uint8_t k) {
    return static_cast<uint16_t>(32 + 7 * k);
}

// Brings back the picture from SecPage over the cell at length k.
void EraseCell(uint8_t k) {
    CopyRectBytes(NameCellX(k), 100, static_cast<uint16_t>(NameCellX(k) + 6), 107, SecPage,
                  ScreenPage);
}

} // namespace

bool InNameCharSet(uint8_t character) {
    return (NameCharSet[character / 8] >> (character % 8) & 1) != 0;
}

void EnterHighScoreName() {
    if (Score < EntryScore(HighScoreTable[HighScorePlaces - 1])) return;

    DrawTarget = SecPage;
    FillRect(0, 0, 319, 199, 0);
    LoadPicture(0, 0, "klotzo.vpc");
    CopyRect(0, 0, 319, 199, SecPage, ScreenPage);
    uint8_t name[NameEntryCapacity];
    uint8_t length = 0;
    uint8_t blink = 0;
    DrawTarget = ScreenPage;
    // The first cursor starts one row lower than every later one.
    FillRect(32, 101, 38, 107, CursorColour);

    for (;;) {
        MarkTime();
        ++blink;
        if (blink == CursorHidePass) EraseCell(length);
        if (blink == CursorShowPass) {
            FillRect(NameCellX(length), 100, static_cast<uint16_t>(NameCellX(length) + 6), 107,
                     CursorColour);
            blink = 0;
        }
        WaitUntilElapsed(NameEntryUnits);
        if (!platform::KeyWaiting()) continue;

        EraseCell(length);
        LastKey = platform::ReadBiosKey();
        if (InNameCharSet(LastKey) && length < NameEntryCapacity) {
            // Each character alone in its own 7-pixel cell, whatever its glyph's width.
            DrawText(NameCellX(length), 100, &LastKey, 1);
            name[length++] = LastKey;
        }
        if (LastKey == BackspaceKey && length > 0) {
            --length;
            EraseCell(length);
        }
        if (LastKey == EnterKey) break;
    }

    InsertHighScore(HighScoreTable, name, length, Score);
    SaveHighScores(HighScoreTable, HighScoreFileName);
}
