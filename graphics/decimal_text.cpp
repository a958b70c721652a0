/*
 * Splits the magnitude into digits, lowest first, then writes them in reverse behind any minus
 * sign, without a terminating NUL.
 */
#include "graphics/decimal_text.h"

uint8_t DecimalText(int32_t value, uint8_t text[DecimalTextCapacity]) {
    // The magnitude in 32 unsigned bits, so that -2147483648 has one too.
    uint32_t magnitude =
        value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    uint8_t digits[10];
    uint8_t count = 0;
    // The body runs once even for 0, which gives one digit.
    do {
        digits[count++] = static_cast<uint8_t>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    uint8_t length = 0;
    if (value < 0) text[length++] = '-';
    while (count > 0)
        text[length++] = digits[--count];
    return length;
}
