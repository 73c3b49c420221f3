/*
 * Compares today's day of the month with the stored one and raises redownload once at least seven
 * days lie between them. CheckForDayUpdate fills the date fields that both checks read, so it has
 * to come first.
 */
#include "services/UpdateManager.h"

#include "platform/os/LocalDate.h"
#include "platform/settings/KeyValueStore.h"

using namespace platform;

namespace game {

namespace {
KeyValueStore& Store() { return KeyValueStore::Current(); }
}  // namespace

void UpdateManager::CheckForDayUpdate() {
    const CalendarDate today = LocalDate::TodayOnCalendar();
    date = today.day;
    month = today.month;
    year = today.year;
    // The first run only records today as the starting day; no download is raised.
    if (!Store().HasKey("DailyCounter")) {
        Store().SetInt("DailyCounter", 0);
        Store().SetInt("weeklyUpdate", date);
        return;
    }
    // When this raises redownload it also stores today, so CheckForUpdate then finds equal days
    // and does not raise it again.
    CheckMonthChange();
    CheckForUpdate();
}

int UpdateManager::DaysSince(int stored, int y, int m, int d) {
    if (stored <= d) return d - stored;
    const int previousMonth = m == 1 ? 12 : m - 1;
    const int previousYear = m == 1 ? y - 1 : y;
    const int length = LocalDate::DaysInMonth(previousYear, previousMonth);
    // A day the month before never had (the 31st before a 30-day month) is at least two months back.
    if (stored > length) return length + d;
    // Stored 27, today 4 May: April has 30 days, so 30 - 27 + 4 = 7 and the download is due.
    return length - stored + d;
}

void UpdateManager::CheckMonthChange() {
    const int stored = Store().GetInt("weeklyUpdate");
    if (stored <= date) return;
    if (DaysSince(stored, year, month, date) >= 7) {
        RedownloadFile();
        Store().SetInt("weeklyUpdate", date);
    }
}

void UpdateManager::CheckForUpdate() {
    const int stored = Store().GetInt("weeklyUpdate");
    if (date == stored) return;
    if (date - stored >= 7) {
        RedownloadFile();
        Store().SetInt("weeklyUpdate", date);
    }
}

void UpdateManager::RedownloadFile() {
    redownload.Invoke();
    UpdateDailyCounter();
}

void UpdateManager::UpdateDailyCounter() {
    // Runs from 0 to 6, and 6 wraps to 0.
    Store().SetInt("DailyCounter", (Store().GetInt("DailyCounter") + 1) % 7);
    Store().Save();
}

}  // namespace game
