/*
 * Turns a radius, a full height and an axis into a Bullet capsule. The setters ignore unchanged
 * values, sparing a rebuild, and report real changes through ShapeChanged.
 */
#include "platform/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace platform {

void CapsuleCollider::setRadius(float metres) {
    const float r = std::fabs(metres);
    if (r == radius_) return;
    radius_ = r;
    ShapeChanged();
}

void CapsuleCollider::setHeight(float metres) {
    const float h = std::fabs(metres);
    if (h == height_) return;
    height_ = h;
    ShapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    // Out-of-range axes are clamped: -1 becomes X, 7 becomes Z.
    const int a = std::clamp(axis, 0, 2);
    if (a == direction_) return;
    direction_ = a;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(Vector3 scale) {
    const float along[3] = {scale.x, scale.y, scale.z};
    // The modulo picks the other two axes: direction 2 gives 0 and 1.
    const float across = std::max(along[(direction_ + 1) % 3], along[(direction_ + 2) % 3]);
    const float r = std::max(radius_ * across, 0.001f);
    // Bullet's height is the straight part between the two half-spheres.
    const float straight = std::max(height_ * along[direction_] - 2.0f * r, 0.0f);
    // At scale 1, radius 0.5 and height 2 leave a straight part of 1; height 0.8 leaves 0, a
    // sphere.
    switch (direction_) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(r, straight);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(r, straight);
        default:
            return std::make_unique<btCapsuleShape>(r, straight);
    }
}

}  // namespace platform
