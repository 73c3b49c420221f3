#pragma once
// The main menu's view of the city: the camera circles slowly over a point (the depot), looking down at it.
// With the low quality preset it holds still, so a machine that draws in software is spared the redraws of
// a moving view.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace game {

class CameraDrift : public platform::Component {
public:
    platform::Vector3 centre;
    float radius = 90.0f;
    float height = 45.0f;
    // Degrees per second around the centre.
    float degreesPerSecond = 3.0f;
    float angle = 200.0f;

    void Start() override;
    void LateUpdate() override;

private:
    void Place();
};

}  // namespace game
