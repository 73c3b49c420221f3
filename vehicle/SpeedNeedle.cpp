#include "vehicle/SpeedNeedle.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/vehicle/VehicleController.h"

namespace game {

void SpeedNeedle::Start() {
    if (platform::GameObject* player = platform::GameObject::FindWithTag("Player"))
        vehicleController = player->GetComponent<platform::VehicleController>();
}

void SpeedNeedle::Update() {
    const float s = vehicleController ? std::fabs(vehicleController->speed()) : 0.0f;
    value = s;
    float t = 110.0f - 5.0f * s;
    // The dial's end stop; readings just past it (down to -111) are left as they are.
    if (t < -111.0f) t = -110.0f;
    if (t > 110.0f) t = 110.0f;
    temp = t;
    transform().setRotation(platform::Quaternion::Euler(0.0f, 0.0f, t));
}

}  // namespace game
