// Today's game: the day's time from the day's name, the calendar arithmetic around it, and the
// run's day.
#include "platform/host/daily.h"

#include "platform/backend.h"
#include "platform/host/sha256.h"

#include <chrono>
#include <cstdio>

namespace platform {
namespace {

// Turns a calendar day into a fixed time of day and remembers which day the run follows. The day's
// text is hashed and reduced to hundredths of a second, which StartDailyRun hands to FixTimeOfDay.
// Running and RunDay hold the run's state, and RunDay counts only while Running is true. The
// calendar functions convert between dates and day numbers and do not touch that state.
bool Running = false;
Day RunDay;

bool LeapYear(uint32_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// month must be 1 to 12, since it indexes the table. The century rule gives February 28 days in
// 1900 and 29 in 2000.
uint8_t DaysInMonth(uint32_t year, uint32_t month) {
    static const uint8_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && LeapYear(year) ? 29 : days[month - 1];
}

} // namespace

bool ParseDay(std::string_view text, Day& day) {
    // Exactly YYYY-MM-DD: the text the day's time is made of has one spelling.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    uint64_t year = 0, month = 0, date = 0;
    if (!ParseWholeNumber(text.substr(0, 4), 1, 9999, year) ||
        !ParseWholeNumber(text.substr(5, 2), 1, 12, month) ||
        !ParseWholeNumber(text.substr(8, 2), 1, 31, date))
        return false;
    // The range checks above must come first, as DaysInMonth relies on the month. day is written
    // only once the whole date holds.
    if (date > DaysInMonth(static_cast<uint32_t>(year), static_cast<uint32_t>(month))) return false;
    day = Day{static_cast<uint16_t>(year), static_cast<uint8_t>(month), static_cast<uint8_t>(date)};
    return true;
}

std::string FormatDay(const Day& day) {
    char text[16];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", static_cast<unsigned>(day.year),
                  static_cast<unsigned>(day.month), static_cast<unsigned>(day.day));
    return text;
}

uint32_t DayCentiseconds(const Day& day) {
    Sha256 sha;
    // Every byte counts, the zero padding from FormatDay included: another spelling would give the
    // day another time and so other pieces.
    const std::string text = "QUIBBO daily " + FormatDay(day);
    sha.Add(text.data(), text.size());
    // The first four bytes, big-endian: the digest's first eight hex digits.
    uint64_t first = std::stoull(sha.HexDigest().substr(0, 8), nullptr, 16);
    // A digest starting ffffffff gives 4294967295 % 8640000 = 887295, which is 02:27:52.95.
    return static_cast<uint32_t>(first % (24ull * 3600 * 100));
}

ClockTime DayTime(const Day& day) {
    ClockTime time;
    SplitTimeOfDay(DayCentiseconds(day), time.hour, time.minute, time.second, time.hundredths);
    return time;
}

std::string FormatDayTime(const Day& day) {
    ClockTime time = DayTime(day);
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u.%02u", static_cast<unsigned>(time.hour),
                  static_cast<unsigned>(time.minute), static_cast<unsigned>(time.second),
                  static_cast<unsigned>(time.hundredths));
    return text;
}

// The proleptic Gregorian calendar counted in eras of 400 years (146,097 days), which repeat.
int64_t DayNumber(const Day& day) {
    // Years are counted from March, so a leap day falls at the end of one and shifts no later
    // month. January and February belong to the year before.
    int64_t year = static_cast<int64_t>(day.year) - (day.month <= 2 ? 1 : 0);
    int64_t era = (year >= 0 ? year : year - 399) / 400;
    int64_t yearOfEra = year - era * 400;
    int64_t month = day.month;
    // Days before the month, from March: April gives (153 + 2) / 5 = 31, January (1530 + 2) / 5 =
    // 306.
    int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day.day - 1;
    int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719468 is the count from 0000-03-01 to 1970-01-01, which makes that day number 0.
    return era * 146097 + dayOfEra - 719468;
}

Day DayOfNumber(int64_t number) {
    number += 719468;
    int64_t era = (number >= 0 ? number : number - 146096) / 146097;
    int64_t dayOfEra = number - era * 146097;
    // Takes the leap days out before dividing by 365. The last term keeps an era's final day,
    // 146096, in year 399: 145999 / 365, not 146000 / 365.
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    int64_t shifted = (5 * dayOfYear + 2) / 153;
    int64_t date = dayOfYear - (153 * shifted + 2) / 5 + 1;
    int64_t month = shifted < 10 ? shifted + 3 : shifted - 9;
    int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return Day{static_cast<uint16_t>(year), static_cast<uint8_t>(month),
               static_cast<uint8_t>(date)};
}

Day DayAtUnixSeconds(int64_t seconds) {
    // Floor division: a second before 1970 belongs to 1969-12-31.
    int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    return DayOfNumber(days);
}

Day TodayInUtc() {
    // The system clock counts from 1970-01-01 00:00 UTC, without leap seconds.
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return DayAtUnixSeconds(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

// Must run before the program reads the time for its seed, or the pieces would not be the day's.
void StartDailyRun(const Day& day) {
    Running = true;
    RunDay = day;
    FixTimeOfDay(DayCentiseconds(day));
}

// Leaves day untouched when the run is an ordinary one.
bool DailyRun(Day& day) {
    if (Running) day = RunDay;
    return Running;
}

void ResetDailyRun() {
    Running = false;
    RunDay = Day{};
}

} // namespace platform
