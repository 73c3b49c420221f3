/*
 * Passes analytics calls on to one process-wide sink. Current() owns it and creates a local sink
 * on first use, so events can be sent without any installation step.
 */
#include "platform/analytics/Analytics.h"

#include "platform/core/Engine.h"

namespace platform {

namespace {

// Returns the owning pointer by reference so that SetSink can replace the sink in place. After the
// hook and the null test it is never empty, which lets Sink() dereference it directly.
std::unique_ptr<AnalyticsSink>& Current() {
    static std::unique_ptr<AnalyticsSink> sink;
    static bool registered = false;
    if (!registered) {
        registered = true;
        ProcessState::OnReset("platform.analytics", [] { sink = std::make_unique<LocalAnalyticsSink>(); });
    }
    if (!sink) sink = std::make_unique<LocalAnalyticsSink>();
    return sink;
}

}  // namespace

void Analytics::Initialize() {
    Sink().Initialize();
}

void Analytics::DesignEvent(const std::string& name, std::optional<float> value) {
    Sink().DesignEvent(name, value);
}

void Analytics::ProgressionEvent(ProgressionStatus status, const std::string& part1,
                                 const std::string& part2) {
    Sink().ProgressionEvent(status, part1, part2);
}

void Analytics::SetSink(std::unique_ptr<AnalyticsSink> sink) {
    Current() = sink ? std::move(sink) : std::make_unique<LocalAnalyticsSink>();
}

AnalyticsSink& Analytics::Sink() {
    return *Current();
}

LocalAnalyticsSink* Analytics::Local() {
    return dynamic_cast<LocalAnalyticsSink*>(Current().get());
}

const std::vector<AnalyticsEvent>& Analytics::Events() {
    // Static, so the reference returned for a foreign sink stays valid after the call.
    static const std::vector<AnalyticsEvent> none;
    LocalAnalyticsSink* local = Local();
    return local ? local->events() : none;
}

}  // namespace platform
