#pragma once

#include "platform/core/Math.h"

namespace platform {

class Collider;

// What a ray struck. collider is valid until the end of the frame.
struct RaycastHit {
    Vector3 point{};        // world position of the hit, metres
    Vector3 normal{};       // surface normal at the hit, unit length, facing the ray
    float distance = 0.0f;  // metres from the ray's origin
    Collider* collider = nullptr;
};

}  // namespace platform
