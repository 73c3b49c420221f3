#pragma once

#include "platform/physics/Collider.h"

namespace platform {

// A sphere centred on center; its radius is scaled by the largest axis of the object's scale.
class SphereCollider final : public Collider {
public:
    // Metres before scale.
    float radius() const { return radius_; }
    void setRadius(float metres);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(Vector3 scale) override;

private:
    float radius_ = 0.5f;
};

}  // namespace platform
