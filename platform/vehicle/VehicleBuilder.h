#pragma once
// Puts a drivable vehicle together from its figures: the root object with a Rigidbody, a box collider for
// the body, the VehicleController, its input adapter and engine sound, and one empty child per wheel
// ("Wheel 0", "Wheel 1", ...) that follows the simulated wheel (the place for a wheel mesh). The root's
// origin is on the ground under the middle of the body; place it there and the vehicle settles on its
// springs. Scenes add what their vehicle needs on top (the "Audio" holder, lights, sensors).

#include <string>

#include "platform/core/Core.h"
#include "platform/vehicle/VehicleDesign.h"

namespace platform {

class VehicleBuilder {
public:
    static GameObject* Build(const VehicleDesign& spec, Vector3 position = {}, Quaternion rotation = {},
                             Transform* parent = nullptr);
};

}  // namespace platform
