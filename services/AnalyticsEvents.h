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
};

}  // namespace game
