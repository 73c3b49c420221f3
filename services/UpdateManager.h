#pragma once
// Decides from the calendar when the cross-promotion archive is due for a fresh download: about once a week,
// counted in days of the month since the stored day "weeklyUpdate". Sits beside the initializer, whose
// DeleteAndRedownload listens to redownload.

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace game {

class UpdateManager : public platform::Component {
public:
    // Raised when a fresh download is due.
    platform::Event<> redownload;

    // The calendar check, run when the archive already exists.
    void CheckForDayUpdate();
    // A stored day later in its month than today lies in an earlier month: re-download once seven days have
    // passed since it, counting the days left in that month (leap years included).
    void CheckMonthChange();
    // Within one month: re-download when today is seven or more days after the stored day.
    void CheckForUpdate();
    // Raises redownload and advances "DailyCounter".
    void RedownloadFile();
    // "DailyCounter" + 1, modulo 7, written to disk at once.
    void UpdateDailyCounter();

    // The days from stored day `stored` to today's (year, month, day), reading a later stored day as one in
    // the month before.
    static int DaysSince(int stored, int year, int month, int day);

private:
    int date = 0;
    int month = 0;
    int year = 0;
};

}  // namespace game
