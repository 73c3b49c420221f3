/*
 * Joins its screen's name and a status into one event text; Awake has to run first, because
 * OnEnable already sends the name stored there.
 */
#include "services/AddAnalyticsToScreens.h"

#include "services/AnalyticsEvents.h"

namespace game {

void AddAnalyticsToScreens::Awake() {
    m_screenName = NameOf(screenName);
}

void AddAnalyticsToScreens::OnEnable() {
    ShowAnalytics(NameOf(ScreenStatus::Screen_Opened));
}

void AddAnalyticsToScreens::OnDisable() {
    ShowAnalytics(NameOf(ScreenStatus::Screen_Closed));
}

void AddAnalyticsToScreens::ShowAnalytics(const std::string& m_ScreenStatus) {
    AnalyticsEvents::DesignEvent("UI_Navigation:" + m_screenName + ":" + m_ScreenStatus, 0.0f);
}

}  // namespace game
