#include "scores/title_menu.h"

#include "game/program.h"
#include "graphics/font.h"
#include "graphics/pages.h"
#include "graphics/picture.h"
#include "graphics/primitives.h"
#include "timing_input/menu_keys.h"

namespace {

constexpr uint8_t ScoreColumn = 8;
constexpr uint8_t NameColumn = 20;

// Decimal digits of the score, with a minus sign when negative; returns how many.
uint8_t ScoreText(int32_t score, uint8_t text[11]) {
    // The magnitude in 32 unsigned bits, so that -2147483648 has one too.
    uint32_t magnitude =
        score < 0 ? 0u - static_cast<uint32_t>(score) : static_cast<uint32_t>(score);
    uint8_t digits[10];
    uint8_t count = 0;
    do {
        digits[count++] = static_cast<uint8_t>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    uint8_t length = 0;
    if (score < 0) text[length++] = '-';
    while (count > 0)
        text[length++] = digits[--count];
    return length;
}

} // namespace

uint8_t BuildTitleLine(const HighScoreEntry& entry, uint8_t line[TitleLineCapacity]) {
    uint8_t score[11];
    uint8_t scoreLength = ScoreText(EntryScore(entry), score);
    uint8_t nameLength = EntryNameLength(entry);
    uint8_t length = 0;
    for (uint8_t i = scoreLength; i < ScoreColumn; ++i)
        line[length++] = ' ';
    for (uint8_t i = 0; i < scoreLength; ++i)
        line[length++] = score[i];
    line[length++] = ' ';
    line[length++] = '-';
    line[length++] = ' ';
    // Names are right-aligned too, so their own leading spaces never move the last character.
    for (uint8_t i = nameLength; i < NameColumn; ++i)
        line[length++] = ' ';
    for (uint8_t i = 0; i < nameLength; ++i)
        line[length++] = entry.name[i];
    return length;
}

void ShowTitleMenu() {
    DrawTarget = SecPage;
    FillRect(0, 0, 319, 199, 0);
    LoadPicture(0, 0, "klotzo.vpc");
    DrawText(10, 10, "P Play");
    DrawText(10, 20, "Q Quit");
    for (uint8_t place = 1; place <= HighScorePlaces; ++place) {
        uint8_t line[TitleLineCapacity];
        uint8_t length = BuildTitleLine(HighScoreTable[place - 1], line);
        DrawText(40, static_cast<uint16_t>(67 + 9 * place), line, length);
    }
    DrawTarget = ScreenPage;
    CopyRect(0, 0, 319, 199, SecPage, ScreenPage);

    // The second code of an extended key counts as a character: Down arrow (50h) is 'P',
    // Page Down (51h) is 'Q'.
    do {
        ReadKeyChar(LastKey);
        LastKey = UpCaseGerman(LastKey);
    } while (LastKey < 'P' || LastKey > 'Q');
}
