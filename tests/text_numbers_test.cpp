// Numbers and times of day as the command lines and the recordings read them.
#include "platform/host/text_numbers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextNumbers, WholeNumbersAreDigitsOnlyWithinTheirRange) {
    struct Case {
        std::string text;
        uint64_t low, high;
        bool ok;
        uint64_t value;
    };
    // The limit is on digits, not on the value: UINT64_MAX lies in its range but has 20 digits and
    // is refused, while nineteen nines still fit in 64 bits. Leading zeros are accepted, signs,
    // spaces and points are not.
    const Case cases[] = {
        {"0", 0, 9, true, 0},
        {"007", 0, 9, true, 7},
        {"18446744073709551615", 0, UINT64_MAX, false, 0}, // 20 digits: more than it reads
        {"9999999999999999999", 0, UINT64_MAX, true, 9999999999999999999u},
        {"8", 1, 7, false, 0},
        {"0", 1, 7, false, 0},
        {"", 0, 9, false, 0},
        {"+1", 0, 9, false, 0},
        {"1 ", 0, 9, false, 0},
        {"1.0", 0, 9, false, 0},
    };
    for (const Case& c : cases) {
        // No case expects 12345, so a refused parse that writes anyway is caught.
        uint64_t value = 12345;
        EXPECT_EQ(platform::ParseWholeNumber(c.text, c.low, c.high, value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : 12345u) << c.text << ": untouched when refused";
    }
}

TEST(TextNumbers, TimesOfDayAreWhatTheClockCanShow) {
    struct Case {
        std::string text;
        bool ok;
        platform::ClockTime time;
    };
    // The hour, minute and second are each tried one past their last value: 24, 60 and 60. A field
    // may have one digit but not three, even if its value would fit, as in 012. The fraction may
    // be left out, but not after its point.
    const Case cases[] = {
        {"12:00:00.00", true, {12, 0, 0, 0}},
        {"23:59:59.99", true, {23, 59, 59, 99}},
        {"8:5:2", true, {8, 5, 2, 0}},
        {"08:15:42.5", true, {8, 15, 42, 50}}, // one digit: tenths
        {"24:00:00.00", false, {}},
        {"12:60:00.00", false, {}},
        {"12:00:60.00", false, {}},
        {"12:00:00.100", false, {}},
        {"12:00:00.", false, {}},
        {"12:00", false, {}},
        {"12:00:00:00", false, {}},
        {"012:00:00", false, {}},
        {"12:00:0a", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        // Differs from each expected time, so a refusal must leave all four fields alone.
        const platform::ClockTime before{1, 2, 3, 4};
        platform::ClockTime time = before;
        EXPECT_EQ(platform::ParseTimeOfDay(c.text, time), c.ok) << c.text;
        EXPECT_EQ(time, c.ok ? c.time : before) << c.text;
    }
}

} // namespace
