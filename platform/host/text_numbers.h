// Numbers and times of day read from text, for the command lines, the key scripts and the
// recordings: one reading of each form, so that a form means the same in every place.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// A whole decimal number from low to high, digits only, nothing around it.
bool ParseWholeNumber(std::string_view text, uint64_t low, uint64_t high, uint64_t& value);

// A time of day as the PC's clock gives it.
struct ClockTime {
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    uint8_t hundredths = 0;
    bool operator==(const ClockTime&) const = default;
};

// HH:MM:SS.CC, each part of one or two digits, the hundredths left out or one digit for tenths
// ("8:15:42.5" is 08:15:42.50); false for a time the clock cannot show.
bool ParseTimeOfDay(std::string_view text, ClockTime& time);

} // namespace platform
