/*
 * Gives one reward per calendar day, stepping through a cycle of kDays that starts over after a
 * missed day. The store holds only the last claimed index and its date; every query goes through
 * Read, which drops unusable records, and Claim writes the next one.
 */
#include "platform/rewards/DailyRewards.h"

#include "platform/core/Debug.h"
#include "platform/os/LocalDate.h"
#include "platform/settings/KeyValueStore.h"

namespace platform {

DailyRewards::Stored DailyRewards::Read() const {
    const KeyValueStore& kv = KeyValueStore::Current();
    Stored s;
    // A stored date of 0 counts as no claim, like a missing key.
    if (!kv.HasKey(kDateKey) || kv.GetInt(kDateKey) == 0) return s;
    const int day = kv.GetInt(kDayKey), date = kv.GetInt(kDateKey), today = LocalDate::Today();
    if (day < 0 || day >= kDays) {
        Debug::LogWarning("DailyRewards: stored day " + std::to_string(day) + " is outside 1..7; the week starts again");
        return s;
    }
    if (date > today) {
        Debug::LogWarning("DailyRewards: last claim dated " + LocalDate::Format(date) + ", after today (" +
                          LocalDate::Format(today) + "); the week starts again");
        return s;
    }
    s.day = day;
    s.date = date;
    return s;
}

int DailyRewards::TodayIndex() const {
    const Stored s = Read();
    const int today = LocalDate::Today();
    if (s.day < 0) return 0;
    if (s.date == today) return s.day;
    // Dates are consecutive day numbers, so this is yesterday. With seven days, index 6 claimed
    // yesterday gives (6 + 1) % 7 = 0.
    if (s.date == today - 1) return (s.day + 1) % kDays;
    return 0;
}

bool DailyRewards::CanClaim() const {
    const Stored s = Read();
    return s.day < 0 || s.date != LocalDate::Today();
}

bool DailyRewards::Claimed(int index) const {
    if (index < 0 || index >= kDays) return false;
    const Stored s = Read();
    const int today = LocalDate::Today();
    if (s.day < 0 || s.date < today - 1) return false;
    // The week runs from day one up to the last claim, when that claim still counts for today.
    if (s.date == today - 1 && s.day == kDays - 1) return false;
    return index <= s.day;
}

int DailyRewards::Claim() {
    if (!CanClaim()) return 0;
    // Taken before the writes: with the new day stored beside the old date, TodayIndex would step
    // one too far.
    const int index = TodayIndex();
    KeyValueStore& kv = KeyValueStore::Current();
    kv.SetInt(kDayKey, index);
    kv.SetInt(kDateKey, LocalDate::Today());
    return amounts[static_cast<std::size_t>(index)];
}

}  // namespace platform
