#include "game/counters.h"

#include "graphics/decimal_text.h"
#include "graphics/font.h"
#include "graphics/pages.h"
#include "graphics/primitives.h"

int32_t Score = 0;
int32_t ShownScore = 0;
uint8_t Level = 0;
uint16_t LinesCleared = 0;
uint8_t FallDelay = 30;

namespace {

constexpr uint16_t CounterRight = 290;
// The clean background of a counter lies in SecPage this far below its area.
constexpr uint16_t SavedBackgroundOffset = 11;

} // namespace

void SaveCounterBackground(uint16_t y) {
    CopyRectTo(230, y, CounterRight, static_cast<uint16_t>(y + 10), 230,
               static_cast<uint16_t>(y + SavedBackgroundOffset), SecPage, SecPage);
}

void AddToScore(int32_t points) {
    Score = static_cast<int32_t>(static_cast<uint32_t>(Score) + static_cast<uint32_t>(points));
}

void ShowCounter(int32_t value, uint8_t digits, uint16_t x, uint16_t y) {
    // The zeros go in front of everything, a minus sign included, as the game has always done.
    uint8_t number[DecimalTextCapacity];
    uint8_t length = DecimalText(value, number);
    uint8_t text[16];
    uint8_t padding = digits > length ? static_cast<uint8_t>(digits - length) : 0;
    if (padding > sizeof text - length) padding = static_cast<uint8_t>(sizeof text - length);
    for (uint8_t i = 0; i < padding; ++i)
        text[i] = '0';
    for (uint8_t i = 0; i < length; ++i)
        text[padding + i] = number[i];
    DrawTarget = SecPage;
    CopyRectTo(x, static_cast<uint16_t>(y + SavedBackgroundOffset), CounterRight,
               static_cast<uint16_t>(y + SavedBackgroundOffset + 10), x, y, SecPage, SecPage);
    DrawText(x, y, text, static_cast<uint8_t>(padding + length));
    DrawTarget = ScreenPage;
    CopyRectBytes(x, y, CounterRight, static_cast<uint16_t>(y + 10), SecPage, ScreenPage);
}
