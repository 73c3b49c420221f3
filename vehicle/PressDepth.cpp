/*
 * Writes a clamped press depth into the one VehicleControl field selected by target, so 1.3 is
 * stored as 1 and -0.2 as 0; without a vehicle it does nothing.
 */
#include "vehicle/PressDepth.h"

#include "platform/core/Math.h"
#include "vehicle/VehicleControl.h"

namespace game {

void PressDepth::SetDepth(float depth) {
    if (!vehicle) return;
    const float d = platform::Mathf::Clamp01(depth);
    switch (target) {
        case Target::Accelerator:
            vehicle->accelerator_depth = d;
            break;
        case Target::Brake:
            vehicle->brake_depth = d;
            break;
        case Target::Steering:
            vehicle->steer_depth = d;
            break;
    }
}

}  // namespace game
