#pragma once
// Reports each press of the button on its object as "UI_Navigation:<screen>:<button>_BtnClick".

#include <string>

#include "platform/core/Component.h"
#include "services/AnalyticsNames.h"

namespace game {

class AddAnalyticsToButtons : public platform::Component {
public:
    ScreenNames screenName = ScreenNames::Main_Menu_Screen;
    ButtonNames btnName = ButtonNames::Play;

    // Resolves the two names once (later changes to the fields have no effect) and listens to the click of
    // the button on the same object.
    void Awake() override;
    // Listens now if the button was added after this component.
    void Start() override;
    // Sends the press event with value 0.
    void ShowAnalytics();

private:
    void Listen();

    bool listening_ = false;
    std::string m_screenName;
    std::string m_btnName;
};

}  // namespace game
