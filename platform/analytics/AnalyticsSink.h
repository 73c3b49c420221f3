#pragma once
// What an analytics SDK must offer the game: start-up, design events (a name with an optional float value)
// and progression events (a status with two text parts). Sending never fails and never blocks the game.

#include <optional>
#include <string>

namespace platform {

enum class ProgressionStatus { Start, Complete, Fail };

// "Start", "Complete" or "Fail".
const char* ProgressionStatusName(ProgressionStatus status);

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void Initialize() = 0;
    // value is absent for an event sent with a name only.
    virtual void DesignEvent(const std::string& name, std::optional<float> value) = 0;
    virtual void ProgressionEvent(ProgressionStatus status, const std::string& part1,
                                  const std::string& part2) = 0;
};

}  // namespace platform
