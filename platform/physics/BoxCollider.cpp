#include "platform/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace platform {

void BoxCollider::setSize(Vector3 metres) {
    const Vector3 s{std::fabs(metres.x), std::fabs(metres.y), std::fabs(metres.z)};
    if (s == size_) return;
    size_ = s;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(Vector3 scale) {
    // Flat boxes (a stop line, a floor plate) keep a sliver of thickness.
    const btVector3 half(std::max(size_.x * scale.x * 0.5f, 0.001f),
                         std::max(size_.y * scale.y * 0.5f, 0.001f),
                         std::max(size_.z * scale.z * 0.5f, 0.001f));
    auto box = std::make_unique<btBoxShape>(half);
    // Bullet rounds a box's edges by its margin, taken from inside the box: keep it well inside thin boxes.
    box->setMargin(std::min(0.04f, half.minAxis() == 0 ? half.x() * 0.5f : half[half.minAxis()] * 0.5f));
    return box;
}

}  // namespace platform
