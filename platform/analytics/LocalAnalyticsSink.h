#pragma once
// The analytics backend of this build: every event is kept in memory, in the order sent, for the tests and
// the scripted-run report, and appended as one JSON object per line to a file when a path is set:
//   {"type":"design","name":"...","value":0.0}        (no "value" key for an event without a value)
//   {"type":"progression","status":"Start","part1":"Mode:","part2":"0"}
// A file that cannot be opened is reported once in the log; the events still go to the list.

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/analytics/AnalyticsSink.h"

namespace platform {

struct AnalyticsEvent {
    enum class Kind { Design, Progression };
    Kind kind = Kind::Design;
    // Design events.
    std::string name;
    std::optional<float> value;
    // Progression events.
    ProgressionStatus status = ProgressionStatus::Start;
    std::string part1;
    std::string part2;
};

class LocalAnalyticsSink : public AnalyticsSink {
public:
    void Initialize() override { initialized_ = true; }
    void DesignEvent(const std::string& name, std::optional<float> value) override;
    void ProgressionEvent(ProgressionStatus status, const std::string& part1,
                          const std::string& part2) override;

    // Appends every later event to path (created if missing); an empty path stops writing.
    void SetLogPath(const std::filesystem::path& path);
    const std::vector<AnalyticsEvent>& events() const { return events_; }
    void ClearEvents() { events_.clear(); }
    bool initialized() const { return initialized_; }

private:
    void Record(AnalyticsEvent e);

    std::vector<AnalyticsEvent> events_;
    std::filesystem::path path_;
    std::ofstream file_;
    bool initialized_ = false;
};

}  // namespace platform
