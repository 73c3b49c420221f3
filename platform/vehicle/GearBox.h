#pragma once
// The gear box's shift rules, separated from the vehicle so each rule can be checked on its own. One call per
// physics step decides whether a gear change starts; the vehicle runs the change itself (sound, delay).
//
// Gears: 0 is the first forward gear and also the gear held while reversing; -1 is requested for reverse.

#include <optional>
#include <vector>

namespace platform {

class GearBox {
public:
    // What the rules look at in one physics step.
    struct Inputs {
        float brakeInput = 0.0f;         // 0..1
        float forwardVelocity = 0.0f;    // z: rigid-body velocity along the vehicle's forward axis, m/s
        float speed = 0.0f;              // v: signed forward speed, m/s
        float wheelRotationRate = 0.0f;  // first wheel, rad/s; positive rolls forward
        int currentGear = 0;
        int requestedGear = 1;
        bool changingGear = false;
    };

    // The gear to change to in this step, or nothing. targetSpeedForGear holds one target per forward gear,
    // in units of 6 x m/s. The rules are tried in order (reverse/forward by the brake, upshift, downshift);
    // every rule needs no change in progress, so at most one change starts per step.
    static std::optional<int> NextChange(const Inputs& in, const std::vector<float>& targetSpeedForGear);
};

}  // namespace platform
