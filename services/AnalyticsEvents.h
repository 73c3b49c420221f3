#pragma once
// The analytics calls the game makes, in the game's own words. Event strings reach the service unchanged.

#include <string>

#include "platform/analytics/AnalyticsSink.h"

namespace game {

class AnalyticsEvents {
public:
    using Status = platform::ProgressionStatus;

    // Starts the analytics SDK (once, at the splash).
    static void Initialize();
    // A design event without a value.
    static void DesignEvent(const std::string& name);
    // A design event with a float value.
    static void DesignEvent(const std::string& name, float value);
    // A progression event with its status and two text parts.
    static void ProgressionEvent(Status status, const std::string& part1, const std::string& part2);
    // The three progression events of a level: ("Mode:", current_mode), ("BonusLevel:", bonus_level),
    // ("CareerLevel:", current_level), numbers in decimal.
    static void LevelProgression(Status status);

    // The event file: "analytics.jsonl" in the game's data folder, beside the settings store, unless the
    // stored setting "AnalyticsFileOff" is 1. A store without a file (tests) writes no event file.
    static constexpr const char* kFileOffKey = "AnalyticsFileOff";
    static constexpr const char* kFileName = "analytics.jsonl";
    static bool FileLogging();
    // Stores the setting and starts or stops writing at once.
    static void SetFileLogging(bool on);
    // Points the event file at the data folder of the store in use, or turns it off, by the setting.
    static void UseDataFolder();
};

}  // namespace game
