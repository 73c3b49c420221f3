#include "platform/os/LocalDate.h"

#include <ctime>

#include "platform/core/Engine.h"

namespace platform {

namespace {
std::function<CalendarDate()>& Source() {
    static std::function<CalendarDate()> source;
    static bool registered = false;
    if (!registered) {
        registered = true;
        ProcessState::OnReset("platform.localdate", [] { Source() = nullptr; });
    }
    return source;
}
}  // namespace

CalendarDate LocalDate::Today() {
    if (Source()) return Source()();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

int LocalDate::DaysInMonth(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 31;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

void LocalDate::SetSource(std::function<CalendarDate()> source) { Source() = std::move(source); }

}  // namespace platform
