#pragma once
// The calendar date where the player is. Game code never reads the clock itself; tests fix the date. A date
// is either a day number (days since 1970-01-01 of the local calendar: easy to compare and count) or the
// calendar's year, month and day.

#include <optional>
#include <string>

namespace platform {

struct CalendarDate {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
};

class LocalDate {
public:
    // Today's local date as a day number.
    static int Today();
    // Today's local date on the calendar.
    static CalendarDate TodayOnCalendar() { return ToCivil(Today()); }
    // Fixes what Today returns (tests); nullopt goes back to the system's date.
    static void SetTodayForTests(std::optional<int> day);
    // The day number of a calendar date (proleptic Gregorian).
    static int FromCivil(int year, int month, int day);
    static int FromCivil(const CalendarDate& d) { return FromCivil(d.year, d.month, d.day); }
    // The calendar date of a day number.
    static CalendarDate ToCivil(int day);
    // "YYYY-MM-DD" of a day number.
    static std::string Format(int day);
    // Days in month (1..12) of year, leap years counted.
    static int DaysInMonth(int year, int month);
};

}  // namespace platform
