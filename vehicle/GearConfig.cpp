/*
 * Overwrites the gear settings of the VehicleController on the same object once, at wake-up;
 * without that component it does nothing.
 */
#include "vehicle/GearConfig.h"

#include "platform/core/GameObject.h"
#include "platform/vehicle/VehicleController.h"

namespace game {

void GearConfig::Awake() {
    auto* vehicle = GetComponent<platform::VehicleController>();
    if (!vehicle) return;
    vehicle->gearShiftingClips = gearShiftingClips;
    vehicle->targetSpeedForGear = targetSpeedForGear;
    vehicle->gearShiftingForwardDelay = gearShiftingForwardDelay;
    vehicle->gearShiftingReverseDelay = gearShiftingReverseDelay;
}

}  // namespace game
