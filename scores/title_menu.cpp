#include "scores/title_menu.h"

#include "graphics/decimal_text.h"
#include "graphics/font.h"
#include "graphics/pages.h"
#include "graphics/picture.h"
#include "graphics/primitives.h"
#include "timing_input/last_key.h"
#include "timing_input/menu_keys.h"

namespace {

constexpr uint8_t ScoreColumn = 8;
constexpr uint8_t NameColumn = 20;

} // namespace

uint8_t BuildTitleLine(const HighScoreEntry& entry, uint8_t line[TitleLineCapacity]) {
    uint8_t score[DecimalTextCapacity];
    uint8_t scoreLength = DecimalText(EntryScore(entry), score);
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
