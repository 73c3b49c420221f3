#pragma once

#include "platform/physics/Collider.h"

namespace platform {

// A box of size metres (before the object's scale), centred on center, along the object's axes.
class BoxCollider final : public Collider {
public:
    Vector3 size() const { return size_; }
    // Negative components count as positive.
    void setSize(Vector3 metres);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(Vector3 scale) override;

private:
    Vector3 size_{1, 1, 1};
};

}  // namespace platform
