#pragma once
// The speed number of the driving screen, read through the bus's dashboard.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Text;
}

namespace game {

class DashboardConfig;

class AccelerationText : public platform::Component {
public:
    // The text on its own object.
    platform::Ref<platform::Text> m_text;
    // The dashboard of the object tagged "Player".
    platform::Ref<DashboardConfig> m_dashboard;

    void Start() override;
    // Shows the display speed as a decimal integer.
    void Update() override;
};

}  // namespace game
