// Numbers as the text the game draws: the play screen's counters and the best-scores lines.
#pragma once

#include <cstdint>

// Room for the longest text: a minus sign and ten digits.
constexpr uint8_t DecimalTextCapacity = 11;

// The decimal digits of the value, with a minus sign in front when it is negative, in code page
// 437 (the digits are ASCII); returns how many characters it wrote.
uint8_t DecimalText(int32_t value, uint8_t text[DecimalTextCapacity]);
