/*
 * Sends the level's progression events with the component's status on every enable.
 */
#include "services/ShowAnalyticsEnd.h"

namespace game {

void ShowAnalyticsEnd::OnEnable() {
    AnalyticsEvents::LevelProgression(status);
}

}  // namespace game
