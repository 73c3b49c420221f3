#pragma once

#include "platform/physics/Collider.h"

namespace platform {

// A capsule centred on center along one of the object's axes. height is the full length, caps included
// (never less than two radii); the radius is scaled by the larger of the two other axes' scale.
class CapsuleCollider final : public Collider {
public:
    // Metres before scale.
    float radius() const { return radius_; }
    void setRadius(float metres);
    float height() const { return height_; }
    void setHeight(float metres);
    // The capsule's axis: 0 = X, 1 = Y, 2 = Z.
    int direction() const { return direction_; }
    void setDirection(int axis);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(Vector3 scale) override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace platform
