// Today's game: a run whose pieces are the same for every player of one day. The pieces come only
// from the seed the time of day gives at start-up, so a daily run reads, in place of the clock,
// the day's time: the first four bytes of SHA-256 of "QUIBBO daily YYYY-MM-DD", big-endian,
// modulo a day of hundredths of a second. Nothing else of the game changes. The desktop's and
// the runner's --daily, the web page's "Today's game", the recording's "daily" line and the
// board's table of the day all take the day's time from here.
#pragma once

#include "platform/host/text_numbers.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// A day of the Gregorian calendar, in UTC.
struct Day {
    uint16_t year = 1970;
    uint8_t month = 1, day = 1;
    bool operator==(const Day&) const = default;
};

// Reads YYYY-MM-DD (years 0001 to 9999): false for another form or a day no calendar has
// (2027-02-29).
bool ParseDay(std::string_view text, Day& day);
// "2027-01-04".
std::string FormatDay(const Day& day);

// The day's time in hundredths of a second since midnight (below 8,640,000), and as the time
// of day DOS would report it.
uint32_t DayCentiseconds(const Day& day);
ClockTime DayTime(const Day& day);
// "12:31:59.34", as a recording's time line writes it.
std::string FormatDayTime(const Day& day);

// Days since 1970-01-01 and back: the board counts a day's window in them.
int64_t DayNumber(const Day& day);
Day DayOfNumber(int64_t number);
// The day in UTC at this many seconds since 1970-01-01 00:00 UTC; TodayInUtc reads the system.
Day DayAtUnixSeconds(int64_t seconds);
Day TodayInUtc();

// Makes the run that follows the day's: the time of day the program reads is the day's, its
// recording says which day, and the window's title says it is the day's game. ResetDailyRun
// (and ResetSharedState) makes runs ordinary again.
void StartDailyRun(const Day& day);
// True, with the day, while the run is a daily one.
bool DailyRun(Day& day);
void ResetDailyRun();

} // namespace platform
