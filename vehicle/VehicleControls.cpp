/*
 * Holds the last race and steer values and copies them into the vehicle's controller every frame.
 * Start looks the controller up once; if there is none, Update writes nothing.
 */
#include "vehicle/VehicleControls.h"

#include "platform/core/Core.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleInput.h"

using namespace platform;

namespace game {

void VehicleControls::Start() {
    if (!vehicle) return;
    if (auto* adapter = vehicle->GetComponent<VehicleInput>()) adapter->setEnabled(false);
    controller_ = vehicle->GetComponent<VehicleController>();
}

void VehicleControls::Update() {
    if (!controller_) return;
    controller_->throttleInput = static_cast<float>(race);
    controller_->steerInput = static_cast<float>(steer);
}

}  // namespace game
