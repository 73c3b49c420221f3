/*
 * Picks throttle and brake from the vehicle's signed speed and the two pedal demands, and writes
 * both on every physics step that finds a vehicle, zeros included.
 */
#include "platform/vehicle/VehicleInput.h"

#include "platform/vehicle/VehicleController.h"

namespace platform {

VehicleController* VehicleInput::vehicle() {
    if (!vehicle_) vehicle_ = GetComponentInParent<VehicleController>(true);
    return vehicle_.get();
}

void VehicleInput::FixedUpdate() {
    VehicleController* vc = vehicle();
    if (!vc) return;
    const float f = Mathf::Clamp01(forwardDemand);
    const float r = Mathf::Clamp01(reverseDemand);
    const float v = vc->speed();
    float throttle = 0.0f, brake = 0.0f;
    // At 0.1 m/s or below, reverse wins when both pedals are pressed past 0.1.
    if (v > 0.1f) {
        throttle = f;
        brake = r;
    } else if (r > 0.1f) {
        throttle = -r;
    } else if (f > 0.1f) {
        if (v < -0.1f)
            brake = f;
        else
            throttle = f;
    }
    vc->throttleInput = throttle;
    vc->brakeInput = brake;
}

}  // namespace platform
