#pragma once
// Removes its own object once it has lived destroyTime seconds; for short-lived effects placed in a level.

#include "platform/core/Component.h"

namespace game {

class destroyAfter : public platform::Component {
public:
    // Lifetime in seconds; 0 removes the object in its first frame.
    float destroyTime = 5.0f;
    // Seconds lived so far.
    float timer = 0.0f;

    // Adds the frame time and destroys the object once timer reaches destroyTime.
    void Update() override;
};

}  // namespace game
