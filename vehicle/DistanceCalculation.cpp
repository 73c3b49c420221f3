#include "vehicle/DistanceCalculation.h"

#include "platform/core/GameObject.h"
#include "platform/vehicle/VehicleController.h"

namespace game {

void DistanceCalculation::ResetDistance() {
    total_travelled_distance = 0.0f;
}

void DistanceCalculation::Start() {
    vehicle_ = GetComponent<platform::VehicleController>();
    last_position = transform().position();
}

void DistanceCalculation::Update() {
    if (!vehicle_) return;
    const float v = vehicle_->speed();
    // The last position stays put while crawling, so a slow creep is counted whole once the bus speeds up.
    if (v > -speedRange && v < speedRange) return;
    const platform::Vector3 here = transform().position();
    distance = platform::Vector3::Distance(last_position, here);
    total_travelled_distance += distance;
    last_position = here;
}

}  // namespace game
