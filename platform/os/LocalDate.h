#pragma once
// Today's date on the player's local calendar. The game reads the calendar only through here (never the
// system clock), so a test can set the day.

#include <functional>

namespace platform {

struct CalendarDate {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
};

class LocalDate {
public:
    static CalendarDate Today();
    // Days in month (1..12) of year, leap years counted.
    static int DaysInMonth(int year, int month);
    // Replaces the calendar (tests); an empty function puts the local clock back.
    static void SetSource(std::function<CalendarDate()> source);
};

}  // namespace platform
