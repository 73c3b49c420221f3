#include "platform/vehicle/GearBox.h"

namespace platform {

std::optional<int> GearBox::NextChange(const Inputs& in, const std::vector<float>& targetSpeedForGear) {
    const float z = in.forwardVelocity;
    // A hard brake pedal doubles as the reverse selector: held at a near stop it engages reverse, and held
    // while rolling back in reverse it takes the box out of reverse again.
    if (in.brakeInput > 0.9f) {
        if (z < 1.0f && !in.changingGear && in.requestedGear != -1) return -1;
        if (z > -1.0f && in.requestedGear == -1 && !in.changingGear) return 0;
    }
    const int gears = static_cast<int>(targetSpeedForGear.size());
    const float scaledSpeed = 6.0f * in.speed;
    if (in.currentGear >= 0 && in.currentGear < gears && !in.changingGear &&
        scaledSpeed >= 0.9f * targetSpeedForGear[in.currentGear] && in.wheelRotationRate > 0.0f)
        return in.currentGear + 1;
    if (in.currentGear > 0 && in.currentGear - 1 < gears && !in.changingGear &&
        scaledSpeed < 0.7f * targetSpeedForGear[in.currentGear - 1] && in.requestedGear != -1)
        return in.currentGear - 1;
    return std::nullopt;
}

}  // namespace platform
