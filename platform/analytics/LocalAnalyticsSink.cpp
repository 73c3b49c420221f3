#include "platform/analytics/LocalAnalyticsSink.h"

#include <nlohmann/json.hpp>

#include "platform/core/Debug.h"

namespace platform {

void LocalAnalyticsSink::DesignEvent(const std::string& name, std::optional<float> value) {
    AnalyticsEvent e;
    e.kind = AnalyticsEvent::Kind::Design;
    e.name = name;
    e.value = value;
    Record(std::move(e));
}

void LocalAnalyticsSink::ProgressionEvent(ProgressionStatus status, const std::string& part1,
                                          const std::string& part2) {
    AnalyticsEvent e;
    e.kind = AnalyticsEvent::Kind::Progression;
    e.status = status;
    e.part1 = part1;
    e.part2 = part2;
    Record(std::move(e));
}

void LocalAnalyticsSink::SetLogPath(const std::filesystem::path& path) {
    file_.close();
    path_ = path;
    if (path_.empty()) return;
    file_.open(path_, std::ios::app);
    if (!file_) Debug::LogWarning("analytics: cannot open the event log '" + path_.string() + "'");
}

void LocalAnalyticsSink::Record(AnalyticsEvent e) {
    if (file_.is_open() && file_) {
        nlohmann::json j;
        if (e.kind == AnalyticsEvent::Kind::Design) {
            j["type"] = "design";
            j["name"] = e.name;
            if (e.value) j["value"] = *e.value;
        } else {
            j["type"] = "progression";
            j["status"] = ProgressionStatusName(e.status);
            j["part1"] = e.part1;
            j["part2"] = e.part2;
        }
        // One line per event, flushed, so a killed run still leaves every event sent before it.
        file_ << j.dump() << '\n' << std::flush;
    }
    events_.push_back(std::move(e));
}

}  // namespace platform
