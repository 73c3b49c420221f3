#include "services/AddAnalyticsToButtons.h"

#include "platform/core/Core.h"
#include "platform/ui/Button.h"
#include "services/AnalyticsEvents.h"

namespace game {

void AddAnalyticsToButtons::Awake() {
    m_screenName = NameOf(screenName);
    m_btnName = NameOf(btnName);
}

void AddAnalyticsToButtons::Start() {
    if (auto* button = GetComponent<platform::Button>())
        button->onClick.Subscribe(this, &AddAnalyticsToButtons::ShowAnalytics);
}

void AddAnalyticsToButtons::ShowAnalytics() {
    platform::Debug::Log("_btnName:" + m_btnName);
    AnalyticsEvents::DesignEvent("UI_Navigation:" + m_screenName + ":" + m_btnName + "_BtnClick", 0.0f);
}

}  // namespace game
