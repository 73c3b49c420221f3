#pragma once
// The analytics SDK as the game reaches it: one process-wide sink, a LocalAnalyticsSink unless another is
// installed. A fresh launch (ProcessState::ResetAll) puts a new, empty local sink back.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/analytics/AnalyticsSink.h"
#include "platform/analytics/LocalAnalyticsSink.h"

namespace platform {

class Analytics {
public:
    static void Initialize();
    static void DesignEvent(const std::string& name, std::optional<float> value = std::nullopt);
    static void ProgressionEvent(ProgressionStatus status, const std::string& part1,
                                 const std::string& part2);

    // Replaces the sink (null puts a new local sink back).
    static void SetSink(std::unique_ptr<AnalyticsSink> sink);
    static AnalyticsSink& Sink();
    // The local sink when it is the one in use, else nullptr.
    static LocalAnalyticsSink* Local();
    // Events kept by the local sink (empty when another sink is in use).
    static const std::vector<AnalyticsEvent>& Events();
};

}  // namespace platform
