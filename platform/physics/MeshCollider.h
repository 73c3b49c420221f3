#pragma once

#include <memory>
#include <vector>

#include "platform/physics/Collider.h"

namespace platform {

// A triangle surface for scenery (roads, kerbs, terrain): vertices in the object's local space (metres
// before scale, offset by center) and three vertex indices per triangle. It is hit from both sides and has
// no inside, so it suits static scenery and kinematic bodies; under a Rigidbody it rides along with the
// body without taking part in the body's dynamics.
class MeshCollider final : public Collider {
public:
    MeshCollider() = default;
    MeshCollider(const MeshCollider& o);
    ~MeshCollider() override;

    // Replaces the surface. A bad list (index count not a multiple of 3, an index out of range) is logged
    // with the object's name and leaves the collider without a shape.
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    int triangleCount() const { return static_cast<int>(triangles_.size() / 3); }

protected:
    std::unique_ptr<btCollisionShape> BuildShape(Vector3 scale) override;
    bool isConcave() const override { return true; }

private:
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
    // The unscaled Bullet surface, built once per SetMesh and shared by the scaled shapes made from it
    // (each keeps its own alive).
    struct Surface;
    std::shared_ptr<Surface> surface_;
    int meshVersion_ = 0;
    int builtMeshVersion_ = -1;
};

}  // namespace platform
