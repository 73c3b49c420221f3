#pragma once
// How far a held driving control is pressed, on its widget (a pedal or a steering button). A finger presses
// it all the way; an analogue input holding it (a gamepad's trigger or stick) presses it part way, and the
// demand or steering of VehicleControl scales with the depth.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

class VehicleControl;

class PressDepth : public platform::Component {
public:
    enum class Target { Accelerator, Brake, Steering };

    platform::Ref<VehicleControl> vehicle;
    Target target = Target::Accelerator;

    // depth 0..1 (values beyond are limited); 1 is a full press.
    void SetDepth(float depth);
};

}  // namespace game
