#pragma once
// The analytics backend of this build: nothing leaves the machine. Every event is kept in memory, in the
// order sent, for the tests and the run report, and, when a log path is set, appended as one JSON object per
// line:
//   {"time":"2026-12-25T23:59:01Z","run_seconds":12.5,"kind":"design","name":"...","value":0.0}
//   {"time":"...","run_seconds":3.0,"kind":"progression","status":"Start","texts":["Mode:","0"]}
// ("value" is left out for an event sent without one). When the file would grow past maxLogBytes it is
// moved aside to "<name>.1" (replacing an older one) and a new file is started. A file that cannot be
// opened or written costs one warning in the log per failure; the events still go to the list and the
// game never waits or stops for it.

#include <cstdint>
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
    // Seconds since launch (the game's unscaled clock) when it was sent.
    float runSeconds = 0.0f;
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
    // Size at which the event file is rotated, bytes.
    std::uintmax_t maxLogBytes = 1u << 20;

    void Initialize() override { initialized_ = true; }
    void DesignEvent(const std::string& name, std::optional<float> value) override;
    void ProgressionEvent(ProgressionStatus status, const std::string& part1,
                          const std::string& part2) override;

    // Appends every later event to path (created if missing); an empty path stops writing.
    void SetLogPath(const std::filesystem::path& path);
    const std::filesystem::path& logPath() const { return path_; }
    // Where a rotated file goes: the path with ".1" added.
    static std::filesystem::path RotatedPath(const std::filesystem::path& path);
    // The event as its line in the file (without the newline).
    static std::string Line(const AnalyticsEvent& e);
    // Lines written to the file, and writes that failed, since the path was set.
    int linesWritten() const { return linesWritten_; }
    int writeFailures() const { return writeFailures_; }

    const std::vector<AnalyticsEvent>& events() const { return events_; }
    void ClearEvents() { events_.clear(); }
    bool initialized() const { return initialized_; }

private:
    void Record(AnalyticsEvent e);
    void Append(const std::string& line);
    bool Open();

    std::vector<AnalyticsEvent> events_;
    std::filesystem::path path_;
    std::ofstream file_;
    std::uintmax_t size_ = 0;
    bool failing_ = false;
    int linesWritten_ = 0;
    int writeFailures_ = 0;
    bool initialized_ = false;
};

}  // namespace platform
