/*
 * Reads digits-only numbers and clock times out of text, taking no signs or spaces. The time
 * reader cuts its text at the colons and the point, and each piece goes through the same number
 * reader with its own upper bound. The caller's variable is written only on success.
 */
#include "platform/host/text_numbers.h"

namespace platform {
namespace {

// One or two digits from 0 to high.
bool Part(std::string_view text, uint64_t high, uint8_t& value) {
    uint64_t number = 0;
    // The length check refuses a padded "007", which ParseWholeNumber alone would take as 7.
    if (text.size() > 2 || !ParseWholeNumber(text, 0, high, number)) return false;
    value = static_cast<uint8_t>(number);
    return true;
}

} // namespace

bool ParseWholeNumber(std::string_view text, uint64_t low, uint64_t high, uint64_t& value) {
    // 19 digits always fit in 64 bits.
    if (text.empty() || text.size() > 19) return false;
    uint64_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + static_cast<uint64_t>(c - '0');
    }
    if (number < low || number > high) return false;
    value = number;
    return true;
}

bool ParseTimeOfDay(std::string_view text, ClockTime& time) {
    size_t first = text.find(':');
    // With no first colon npos is passed on, since first + 1 would wrap to 0.
    size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
    if (second == std::string_view::npos) return false;
    std::string_view seconds = text.substr(second + 1);
    std::string_view fraction;
    size_t point = seconds.find('.');
    if (point != std::string_view::npos) {
        fraction = seconds.substr(point + 1);
        seconds = seconds.substr(0, point);
        // "8:15:42." is refused here; further down an empty fraction counts as one left out.
        if (fraction.empty()) return false;
    }
    ClockTime read;
    if (!Part(text.substr(0, first), 23, read.hour) ||
        !Part(text.substr(first + 1, second - first - 1), 59, read.minute) ||
        !Part(seconds, 59, read.second) ||
        (!fraction.empty() && !Part(fraction, 99, read.hundredths)))
        return false;
    // One digit after the point means tenths.
    if (fraction.size() == 1) read.hundredths = static_cast<uint8_t>(read.hundredths * 10);
    time = read;
    return true;
}

} // namespace platform
