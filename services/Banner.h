#pragma once
// Puts the banner up (isBanner) or takes it down when its screen opens, once the advert SDK is up. In free
// mode a taking-down screen leaves the banner where it is.

#include "platform/core/Component.h"

namespace game {

class Banner : public platform::Component {
public:
    // True on the screen that shows the banner, false on the one that takes it down.
    bool isBanner = false;

    void OnEnable() override;
};

}  // namespace game
