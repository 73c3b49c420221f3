#pragma once
// Puts the cross-promotion button on a screen while this component is enabled: after wait_time seconds the
// button moves to location, standing in for the screen's own more-apps button; disabling hides it again.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
}

namespace game {

class CPHandling : public platform::Component {
public:
    // Where the button goes.
    platform::Ref<platform::GameObject> location;
    // The screen's own more-apps button, hidden while the cross-promotion button shows (optional).
    platform::Ref<platform::GameObject> moreapp;
    // Seconds before the button is shown.
    float wait_time = 0.0f;

    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Routine ShowAfterWait();
};

}  // namespace game
