/*
 * Turns each needle a fixed share of the remaining way per frame toward an angle computed from the
 * vehicle's readings, and does nothing without a vehicle.
 */
#include "vehicle/DashboardConfig.h"

#include "platform/core/GameObject.h"
#include "platform/vehicle/VehicleController.h"

namespace game {

using platform::Quaternion;

void DashboardConfig::Start() {
    vehicleController = GetComponentInParent<platform::VehicleController>();
}

void DashboardConfig::Update() {
    platform::VehicleController* vehicle = vehicleController.get();
    if (!vehicle) return;

    // The reading is used directly as degrees.
    _rotation = Quaternion::Euler(0.0f, vehicle->revolutions(), 0.0f);
    if (platform::GameObject* needle = rpmNeedle.get()) {
        // Falls quickly into a gear change, climbs slowly while driving.
        const float blend = vehicle->changingGear() ? 0.1f : 0.01f;
        needle->transform().setLocalRotation(
            Quaternion::Lerp(needle->transform().localRotation(), _rotation, blend));
    }

    // A display speed of 50 aims the needle at 70 degrees. _rotation is reused here, so the
    // revolutions needle must be turned first.
    _rotation = Quaternion::Euler(0.0f, vehicle->displaySpeed() * 1.4f, 0.0f);
    if (platform::GameObject* needle = speedNeedle.get())
        needle->transform().setLocalRotation(
            Quaternion::Lerp(needle->transform().localRotation(), _rotation, 0.1f));
}

}  // namespace game
