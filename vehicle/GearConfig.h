#pragma once
// One vehicle's gear-box settings, handed to the vehicle physics component of its own object when it wakes,
// so each bus shifts at its own speeds.

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace game {

class GearConfig : public platform::Component {
public:
    // Gear-shift sounds, one picked at random per change.
    std::vector<platform::AudioClipPtr> gearShiftingClips;
    // Target speed of each forward gear, in units of 6 x m/s.
    std::vector<float> targetSpeedForGear;
    // Seconds a forward shift takes.
    float gearShiftingForwardDelay = 0.35f;
    // Seconds engaging reverse takes.
    float gearShiftingReverseDelay = 1.5f;

    // Copies the four settings to the VehicleController of its own object.
    void Awake() override;
};

}  // namespace game
