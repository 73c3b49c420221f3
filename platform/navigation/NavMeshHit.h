#pragma once
// The result of a nearest-point query on the navigation mesh.

#include "platform/core/Math.h"

namespace platform {

struct NavMeshHit {
    bool hit = false;
    Vector3 position{};     // the point on the mesh
    float distance = 0.0f;  // metres from the queried point
    int mask = 0;           // the area bit (1 << area) of the polygon the point lies on
};

}  // namespace platform
