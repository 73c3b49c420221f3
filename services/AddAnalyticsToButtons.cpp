#include "services/AddAnalyticsToButtons.h"

#include "platform/core/Core.h"
#include "platform/ui/Button.h"
#include "services/AnalyticsEvents.h"

namespace game {

void AddAnalyticsToButtons::Awake() {
    m_screenName = NameOf(screenName);
    m_btnName = NameOf(btnName);
    // Listening from the first activation rather than only from Start: a press can come between a panel
    // opening and the next frame's starts, and it must be counted.
    Listen();
}

void AddAnalyticsToButtons::Start() {
    Listen();
}

void AddAnalyticsToButtons::Listen() {
    if (listening_) return;
    if (auto* button = GetComponent<platform::Button>()) {
        button->onClick.Subscribe(this, &AddAnalyticsToButtons::ShowAnalytics);
        listening_ = true;
    }
}

void AddAnalyticsToButtons::ShowAnalytics() {
    platform::Debug::Log("_btnName:" + m_btnName);
    AnalyticsEvents::DesignEvent("UI_Navigation:" + m_screenName + ":" + m_btnName + "_BtnClick", 0.0f);
}

}  // namespace game
