#pragma once
// A seven-day calendar of daily rewards, as players of mobile games know it: one claim per local calendar
// day; claiming on the day after the last claim moves on to the next day of the week, the seventh day is
// followed by day one again, and a missed day (or a first claim) starts the week again at day one. What a
// claim pays is the game's business: the calendar only says how much.
//
// Kept in the settings store: "DailyRewardDay" (the calendar day 0..6 of the last claim) and
// "DailyRewardDate" (the local date of the last claim as a day number, 0 = never). Values that make no sense
// (a day outside 0..6, a date after today) read as a fresh week with a log line; nothing is written back
// until the player claims.

#include <array>
#include <string>

namespace platform {

class DailyRewards {
public:
    static constexpr int kDays = 7;
    static constexpr const char* kDayKey = "DailyRewardDay";
    static constexpr const char* kDateKey = "DailyRewardDate";

    // What each day of the week pays, day one first.
    std::array<int, kDays> amounts{100, 150, 200, 300, 400, 600, 1000};

    // The calendar day (0..6) today's claim pays, or paid when it was already made today.
    int TodayIndex() const;
    // No claim was made on today's local date yet.
    bool CanClaim() const;
    // Whether calendar day index was claimed in the week that leads up to today.
    bool Claimed(int index) const;
    // Makes today's claim: the amount it pays, or 0 (and nothing written) when today was claimed already.
    int Claim();

private:
    struct Stored {
        int day = -1;   // calendar day of the last claim, -1 for none (or no usable one)
        int date = 0;   // its local date
    };
    Stored Read() const;
};

}  // namespace platform
