/*
 * Copies the designer's figures from a filled record into the components that use them. Both
 * methods assign and never add, so calling one again with the same record leaves the same values.
 */
#include "vehicle/VehicleFigures.h"

#include "vehicle/GearConfig.h"
#include "vehicle/VehicleManager.h"

namespace game {

void VehicleFigures::Vehicle::ApplyGears(GearConfig& config) const {
    config.targetSpeedForGear = targetSpeedForGear;
    config.gearShiftingForwardDelay = gearShiftingForwardDelay;
    config.gearShiftingReverseDelay = gearShiftingReverseDelay;
}

void VehicleFigures::ApplyUpgrades(VehicleManager& manager) const {
    manager.acceleration_upgradeFactor = acceleration_upgradeFactor;
    manager.brake_upgradeFactor = brake_upgradeFactor;
    manager.power_upgradeFactor = power_upgradeFactor;
    manager.suspension_upgradeFactor = suspension_upgradeFactor;
}

}  // namespace game
