#pragma once
// On a panel shown at the end of a level: each time it opens, the level's three progression events with
// its status.

#include "platform/core/Component.h"
#include "services/AnalyticsEvents.h"

namespace game {

class ShowAnalyticsEnd : public platform::Component {
public:
    AnalyticsEvents::Status status = AnalyticsEvents::Status::Complete;

    // ("Mode:", current_mode), ("BonusLevel:", bonus_level), ("CareerLevel:", current_level).
    void OnEnable() override;
};

}  // namespace game
