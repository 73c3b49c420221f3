/*
 * Converts between calendar dates and day numbers with integer arithmetic alone, and reads the
 * system clock only in Today, where a fixed test date takes precedence. Both conversions count
 * years from 1 March, which puts the leap day at the end of a year, and work in eras of 400 years,
 * or 146097 days.
 */
#include "platform/os/LocalDate.h"

#include <cstdio>
#include <ctime>

#include "platform/core/Engine.h"

namespace platform {

namespace {
std::optional<int> g_fixed;
}

// Days from civil and back, after Howard Hinnant's public-domain date algorithms.
int LocalDate::FromCivil(int y, int m, int d) {
    // January and February belong to the previous March-based year. For 2024-03-01, era is 5, yoe
    // 24, doy 0 and doe 8766, which gives 730485 + 8766 - 719468 = 19783.
    y -= m <= 2 ? 1 : 0;
    // Shifting negative years makes the division round down, so yoe stays within 0..399: year -1
    // gives era -1 and yoe 399.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CalendarDate LocalDate::ToCivil(int z) {
    z += 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = z - era * 146097;
    // Takes out the leap days before dividing by 365: doe 8766 gives (8766 - 6) / 365 = 24.
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    const int d = doy - (153 * mp + 2) / 5 + 1;
    const int m = mp + (mp < 10 ? 3 : -9);
    return {yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

std::string LocalDate::Format(int day) {
    const CalendarDate c = ToCivil(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", c.year, c.month, c.day);
    return text;
}

int LocalDate::Today() {
    if (g_fixed) return *g_fixed;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return FromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

void LocalDate::SetTodayForTests(std::optional<int> day) {
    static bool registered = false;
    if (!registered) {
        registered = true;
        ProcessState::OnReset("platform.localdate", [] { g_fixed.reset(); });
    }
    g_fixed = day;
}

int LocalDate::DaysInMonth(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month out of range gets 31 instead of reading outside the table.
    if (month < 1 || month > 12) return 31;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace platform
