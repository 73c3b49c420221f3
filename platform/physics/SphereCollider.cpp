/*
 * Keeps the radius non-negative, calls ShapeChanged only on a real change, and builds the Bullet
 * sphere on request.
 */
#include "platform/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace platform {

void SphereCollider::setRadius(float metres) {
    const float r = std::fabs(metres);
    if (r == radius_) return;
    radius_ = r;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(Vector3 scale) {
    const float s = std::max({scale.x, scale.y, scale.z});
    // The floor of 0.001 still gives a usable sphere at radius 0.
    return std::make_unique<btSphereShape>(std::max(radius_ * s, 0.001f));
}

}  // namespace platform
