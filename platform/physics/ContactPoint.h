#pragma once

#include "platform/core/Math.h"

namespace platform {

class Collider;

// One point where two colliders touch, seen from the collider that receives the callback.
struct ContactPoint {
    Vector3 point{};          // world position, metres
    Vector3 normal{};         // unit normal pointing from the other collider toward this one
    float separation = 0.0f;  // metres; negative while the two overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

}  // namespace platform
