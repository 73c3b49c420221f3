#pragma once
// Reports its screen or panel opening and closing: "UI_Navigation:<screen>:Screen_Opened" / "Screen_Closed",
// on every enable and disable of its object.

#include <string>

#include "platform/core/Component.h"
#include "services/AnalyticsNames.h"

namespace game {

class AddAnalyticsToScreens : public platform::Component {
public:
    ScreenNames screenName = ScreenNames::Main_Menu_Screen;

    // Resolves the screen's name once.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Sends "UI_Navigation:<screen>:<status>" with value 0.
    void ShowAnalytics(const std::string& m_ScreenStatus);

private:
    std::string m_screenName;
};

}  // namespace game
